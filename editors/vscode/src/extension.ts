// The scenario sources in VS Code: `scenarioc lsp` for faults, warnings,
// quick fixes, semantic tokens, hover and outline; commands that run
// scenarioc on the folder with their output in a channel and their faults
// as diagnostics; and the route viewer.
import { ChildProcess, spawn } from "child_process";
import * as os from "os";
import * as path from "path";
import * as vscode from "vscode";
import { LanguageClient, LanguageClientOptions, ServerOptions } from "vscode-languageclient/node";
import * as fs from "fs";
import { installerName, Problem, problemsIn, programPath, viewerAddress } from "./cli";

let client: LanguageClient | undefined;
let viewer: ChildProcess | undefined;

function program(): string {
  const setting = vscode.workspace.getConfiguration("scenarioc").get<string>("path");
  return programPath(setting, process.platform);
}

// The scenario folder: the active source's, else the workspace's.
async function scenarioFolder(): Promise<string | undefined> {
  const document = vscode.window.activeTextEditor?.document;
  if (document && document.uri.scheme === "file" && document.languageId === "scenario")
    return path.dirname(document.uri.fsPath);
  const folders = vscode.workspace.workspaceFolders ?? [];
  if (folders.length === 1) return folders[0].uri.fsPath;
  const picked = await vscode.window.showOpenDialog({
    canSelectFolders: true,
    canSelectFiles: false,
    openLabel: "Scenario folder",
  });
  return picked?.[0]?.fsPath;
}

function asDiagnostic(p: Problem): vscode.Diagnostic {
  const at = new vscode.Position(Math.max(0, p.line - 1), Math.max(0, p.column - 1));
  const d = new vscode.Diagnostic(
    new vscode.Range(at, at.translate(0, 1)),
    p.message,
    p.severity === "error" ? vscode.DiagnosticSeverity.Error : vscode.DiagnosticSeverity.Warning,
  );
  d.source = "scenarioc";
  d.relatedInformation = p.notes.map((n) => {
    const place = new vscode.Position(Math.max(0, n.line - 1), Math.max(0, n.column - 1));
    return new vscode.DiagnosticRelatedInformation(
      new vscode.Location(vscode.Uri.file(n.file), place),
      n.message,
    );
  });
  return d;
}

// Runs scenarioc with its output in the channel; the faults it names become
// diagnostics of the files they stand in. Resolves to the exit status, or
// undefined when the program could not be started (said to the user).
function run(
  args: string[],
  folder: string,
  channel: vscode.OutputChannel,
  problems: vscode.DiagnosticCollection,
): Promise<number | undefined> {
  const exe = program();
  channel.show(true);
  channel.appendLine(`> ${exe} ${args.map((a) => JSON.stringify(a)).join(" ")}`);
  return new Promise((resolve) => {
    const child = spawn(exe, args, { cwd: folder, windowsHide: true });
    let output = "";
    const take = (chunk: Buffer) => {
      const text = chunk.toString("utf8");
      output += text;
      channel.append(text);
    };
    child.stdout.on("data", take);
    child.stderr.on("data", take);
    child.on("error", (e) => {
      channel.appendLine(String(e));
      void vscode.window.showErrorMessage(
        `Could not run '${exe}': ${e.message}. Set 'scenarioc.path' to the program.`,
      );
      resolve(undefined);
    });
    child.on("close", (status) => {
      problems.clear();
      const byFile = new Map<string, vscode.Diagnostic[]>();
      for (const p of problemsIn(output, folder)) {
        const list = byFile.get(p.file) ?? [];
        list.push(asDiagnostic(p));
        byFile.set(p.file, list);
      }
      for (const [file, list] of byFile) problems.set(vscode.Uri.file(file), list);
      channel.appendLine(`(exit status ${status ?? "none"})`);
      resolve(status ?? undefined);
    });
  });
}

function reportStatus(what: string, status: number | undefined) {
  if (status === undefined) return;
  if (status === 0) void vscode.window.showInformationMessage(`${what}: done.`);
  else void vscode.window.showErrorMessage(`${what} failed (exit status ${status}); see the output.`);
}

// The live route viewer where the program has it (its first line on stdout
// is the page's address); otherwise the viewer written to a file.
async function openRouteViewer(
  folder: string,
  channel: vscode.OutputChannel,
  problems: vscode.DiagnosticCollection,
  storage: vscode.Uri,
) {
  const exe = program();
  const hasServe = await new Promise<boolean>((resolve) => {
    const probe = spawn(exe, ["serve", "--help"], { windowsHide: true });
    probe.on("error", () => resolve(false));
    probe.on("close", (status) => resolve(status === 0));
  });
  if (hasServe) {
    viewer?.kill();
    channel.show(true);
    channel.appendLine(`> ${exe} serve ${JSON.stringify(folder)}`);
    const child = spawn(exe, ["serve", folder], { windowsHide: true });
    viewer = child;
    let first = "";
    let opened = false;
    child.stdout.on("data", (chunk: Buffer) => {
      const text = chunk.toString("utf8");
      channel.append(text);
      if (opened) return;
      first += text;
      const end = first.indexOf("\n");
      if (end < 0) return;
      opened = true;
      const address = viewerAddress(first.slice(0, end));
      if (address) void vscode.env.openExternal(vscode.Uri.parse(address));
      else void vscode.window.showErrorMessage("The route viewer gave no local address; see the output.");
    });
    child.stderr.on("data", (chunk: Buffer) => channel.append(chunk.toString("utf8")));
    child.on("close", (status) => channel.appendLine(`(route viewer ended, status ${status ?? "none"})`));
    return;
  }
  await vscode.workspace.fs.createDirectory(storage);
  const page = path.join(storage.fsPath, "route-viewer.html");
  const status = await run(["plot", folder, "-o", page], folder, channel, problems);
  if (status === 0) await vscode.env.openExternal(vscode.Uri.file(page));
  else reportStatus("The route viewer", status);
}

export async function activate(context: vscode.ExtensionContext) {
  const channel = vscode.window.createOutputChannel("Scenario");
  const problems = vscode.languages.createDiagnosticCollection("scenarioc commands");
  context.subscriptions.push(channel, problems);

  const command = (name: string, body: (folder: string) => Promise<void>) =>
    context.subscriptions.push(
      vscode.commands.registerCommand(name, async () => {
        const folder = await scenarioFolder();
        if (folder) await body(folder);
      }),
    );
  command("scenarioc.check", async (folder) =>
    reportStatus("The check", await run(["check", folder], folder, channel, problems)),
  );
  command("scenarioc.compile", async (folder) =>
    reportStatus("The compile", await run(["compile", folder], folder, channel, problems)),
  );
  command("scenarioc.pack", async (folder) => {
    let names: string[] = [];
    try {
      names = fs.readdirSync(folder);
    } catch {
      // The name is only a suggestion; pack itself says what is wrong with the folder.
    }
    const target = await vscode.window.showSaveDialog({
      defaultUri: vscode.Uri.file(path.join(folder, installerName(names) ?? "installer.exe")),
      filters: { Installer: ["exe"] },
    });
    if (!target) return;
    const args = ["pack", folder, "-o", target.fsPath];
    reportStatus("The installer", await run(args, folder, channel, problems));
  });
  command("scenarioc.openRouteViewer", (folder) =>
    openRouteViewer(folder, channel, problems, context.globalStorageUri ?? vscode.Uri.file(os.tmpdir())),
  );

  const serverOptions: ServerOptions = { command: program(), args: ["lsp"] };
  const clientOptions: LanguageClientOptions = {
    documentSelector: [{ scheme: "file", language: "scenario" }],
    outputChannel: channel,
  };
  client = new LanguageClient("scenarioc", "scenarioc", serverOptions, clientOptions);
  try {
    await client.start();
  } catch (e) {
    void vscode.window.showErrorMessage(
      `The scenario language server did not start ('${program()} lsp'): ${String(e)}. ` +
        "Set 'scenarioc.path' to the program.",
    );
  }
}

export async function deactivate() {
  viewer?.kill();
  await client?.stop();
}
