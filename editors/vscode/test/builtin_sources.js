// The highlighting grammar against the compiler's own reading, on the
// built-in sources: `scenarioc sources` writes them, `scenarioc lsp` gives
// the semantic tokens of what the compiler read, and every token must have
// the grammar's scope for it where it starts. A field the compiler reads as
// a keyword although it reads as a comment is left out: no regular
// expression can know it, which is why the server's tokens exist.
//   node test/builtin_sources.js SCENARIOC
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const vsctm = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");

const scenarioc = process.argv[2];
if (!scenarioc) {
  console.error("usage: node test/builtin_sources.js SCENARIOC");
  process.exit(2);
}

// What each token type of the server's legend must be in the grammar.
const wanted = {
  keyword: "keyword.other.",
  number: "constant.numeric.",
  comment: "comment.line.",
};

function serverTokens(files) {
  return new Promise((resolve, reject) => {
    const server = spawn(scenarioc, ["lsp"], { stdio: ["pipe", "pipe", "inherit"] });
    let buffer = Buffer.alloc(0);
    const waiting = new Map();
    server.stdout.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (;;) {
        const end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(0, end).toString())[1]);
        if (buffer.length < end + 4 + length) return;
        const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString("utf8"));
        buffer = buffer.subarray(end + 4 + length);
        if (message.id !== undefined && waiting.has(message.id)) {
          waiting.get(message.id)(message);
          waiting.delete(message.id);
        }
      }
    });
    server.on("error", reject);
    let id = 0;
    const send = (message) => {
      const body = Buffer.from(JSON.stringify({ jsonrpc: "2.0", ...message }), "utf8");
      server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
      server.stdin.write(body);
    };
    const request = (method, params) =>
      new Promise((done) => {
        waiting.set(++id, done);
        send({ id, method, params });
      });
    (async () => {
      await request("initialize", { capabilities: {} });
      send({ method: "initialized", params: {} });
      const legend = ["keyword", "number", "comment", "string"];
      const out = {};
      for (const [file, text] of Object.entries(files)) {
        const uri = "file://" + file;
        send({
          method: "textDocument/didOpen",
          params: { textDocument: { uri, languageId: "scenario", version: 1, text } },
        });
      }
      for (const file of Object.keys(files)) {
        const reply = await request("textDocument/semanticTokens/full", {
          textDocument: { uri: "file://" + file },
        });
        const data = reply.result.data;
        const tokens = [];
        let line = 0;
        let character = 0;
        for (let i = 0; i < data.length; i += 5) {
          line += data[i];
          character = data[i] ? data[i + 1] : character + data[i + 1];
          tokens.push({ line, character, length: data[i + 2], type: legend[data[i + 3]], modifiers: data[i + 4] });
        }
        out[file] = tokens;
      }
      await request("shutdown", null);
      send({ method: "exit" });
      resolve(out);
    })().catch(reject);
  });
}

async function grammar() {
  const wasm = fs.readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm")).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => {
      const file = path.join(__dirname, "..", "syntaxes", "scenario.tmLanguage.json");
      return vsctm.parseRawGrammar(fs.readFileSync(file, "utf8"), file);
    },
  });
  return registry.loadGrammar("source.scenario");
}

// The scopes at each character of each line.
function scopesOf(g, text) {
  let stack = vsctm.INITIAL;
  return text.split(/\r?\n/).map((line) => {
    const result = g.tokenizeLine(line, stack);
    stack = result.ruleStack;
    const at = [];
    for (const t of result.tokens) for (let c = t.startIndex; c < t.endIndex; ++c) at[c] = t.scopes;
    return at;
  });
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "builtin-sources-"));
  try {
    execFileSync(scenarioc, ["sources", folder], { stdio: "ignore" });
    const files = {};
    for (const name of fs.readdirSync(folder))
      if (name.endsWith("_linea.txt") || name.endsWith("-.txt"))
        files[path.join(folder, name)] = fs.readFileSync(path.join(folder, name), "latin1");
    if (Object.keys(files).length !== 2) throw new Error(`expected two sources in ${folder}`);
    const tokens = await serverTokens(files);
    const g = await grammar();
    let checked = 0;
    const wrong = [];
    for (const [file, text] of Object.entries(files)) {
      const scopes = scopesOf(g, text);
      const lines = text.split(/\r?\n/);
      for (const t of tokens[file]) {
        if (t.modifiers !== 0 || !(t.type in wanted)) continue;
        const at = (scopes[t.line] || [])[t.character] || [];
        ++checked;
        if (!at.some((s) => s.startsWith(wanted[t.type])))
          wrong.push(`${path.basename(file)}:${t.line + 1}:${t.character + 1}: the compiler reads ` +
            `'${lines[t.line].substr(t.character, t.length)}' as ${t.type}, the grammar gives ${at.join(" ")}`);
      }
    }
    if (checked < 100) wrong.push(`only ${checked} tokens came back from the server`);
    if (wrong.length) {
      console.error(wrong.slice(0, 20).join("\n"));
      console.error(`FAIL: ${wrong.length} of ${checked} fields highlighted otherwise than read`);
      process.exit(1);
    }
    console.log(`PASS: the grammar highlights all ${checked} fields of the built-in sources as the compiler reads them`);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
