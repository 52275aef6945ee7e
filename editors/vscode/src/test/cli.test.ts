import { strict as assert } from "assert";
import * as path from "path";
import { test } from "node:test";
import { installerName, problemsIn, programPath, viewerAddress } from "../cli";

test("the program: the setting, else scenarioc on the PATH", () => {
  const cases: [string | undefined, string, string][] = [
    [undefined, "linux", "scenarioc"],
    ["", "win32", "scenarioc.exe"],
    ["  ", "darwin", "scenarioc"],
    ["C:\\tools\\scenarioc.exe", "win32", "C:\\tools\\scenarioc.exe"],
  ];
  for (const [setting, platform, want] of cases)
    assert.equal(programPath(setting, platform), want, `${setting} on ${platform}`);
});

test("faults and their notes are read from check's output", () => {
  const folder = path.resolve("/scenari");
  const output = [
    "Roma_3291-.txt:40:13: error: cell 31 is taken",
    "segnale,    1500,   2",
    "            ^",
    "Roma_linea.txt:70:1: note: the board at 1500 m took it",
    `${path.join(folder, "Roma_linea.txt")}:12:5: warning: 'pendnza' matches no keyword`,
    "1 error, 1 warning; compile records status 16",
  ].join("\r\n");
  const problems = problemsIn(output, folder);
  assert.equal(problems.length, 2);
  assert.deepEqual(problems[0], {
    file: path.join(folder, "Roma_3291-.txt"),
    line: 40,
    column: 13,
    message: "cell 31 is taken",
    severity: "error",
    notes: [
      { file: path.join(folder, "Roma_linea.txt"), line: 70, column: 1, message: "the board at 1500 m took it" },
    ],
  });
  assert.equal(problems[1].severity, "warning");
  assert.equal(problems[1].file, path.join(folder, "Roma_linea.txt"));
});

test("only a page on this machine is opened as the route viewer", () => {
  assert.equal(viewerAddress("http://127.0.0.1:8123/\n"), "http://127.0.0.1:8123/");
  assert.equal(viewerAddress("http://localhost:9000/viewer"), "http://localhost:9000/viewer");
  for (const bad of ["https://example.com/", "file:///etc/passwd", "listening", "", "http://10.0.0.1:80/"])
    assert.equal(viewerAddress(bad), undefined, bad);
});

test("the installer is named after the folder's train source", () => {
  assert.equal(installerName(["Roma_linea.txt", "Roma_3291-.txt", "note.txt"]), "Roma_3291.exe");
  assert.equal(installerName(["Roma_linea.txt", "-.txt"]), undefined);
  assert.equal(installerName([]), undefined);
});
