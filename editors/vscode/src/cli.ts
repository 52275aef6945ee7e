// What the extension makes of the scenarioc program and its output, apart
// from VS Code so that node's own test runner can check it.
import * as path from "path";

// The program the setting names; by default the one on the PATH.
export function programPath(setting: string | undefined, platform: string): string {
  const chosen = (setting ?? "").trim();
  if (chosen !== "") return chosen;
  return platform === "win32" ? "scenarioc.exe" : "scenarioc";
}

export type Severity = "error" | "warning";

export interface Note {
  file: string;
  line: number; // 1-based
  column: number; // 1-based
  message: string;
}

export interface Problem extends Note {
  severity: Severity;
  notes: Note[];
}

// "FILE:LINE:COLUMN: error: MESSAGE", as check and compile print each fault,
// with the notes after it; a relative FILE is taken in `folder`. Lines of
// another shape (the quoted source line, the caret, the summary) are passed.
const located = /^(.+?):(\d+):(\d+): (error|warning|note): (.*)$/;

export function problemsIn(output: string, folder: string): Problem[] {
  const problems: Problem[] = [];
  for (const text of output.split(/\r?\n/)) {
    const m = located.exec(text);
    if (!m) continue;
    const file = path.isAbsolute(m[1]) ? m[1] : path.join(folder, m[1]);
    const place = { file, line: Number(m[2]), column: Number(m[3]), message: m[5] };
    if (m[4] === "note") {
      if (problems.length > 0) problems[problems.length - 1].notes.push(place);
      continue;
    }
    problems.push({ ...place, severity: m[4] as Severity, notes: [] });
  }
  return problems;
}

// The route viewer's address, from the first line the live server prints:
// only a page on this machine is opened.
export function viewerAddress(firstLine: string): string | undefined {
  const text = firstLine.trim();
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return undefined;
  }
  const local = ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
  return url.protocol === "http:" && local ? url.toString() : undefined;
}

// The installer's usual name beside the sources, NAME_NUMBER.exe, from the
// folder's train source NAME_NUMBER-.txt; undefined without one.
export function installerName(files: string[]): string | undefined {
  const train = files.filter((f) => f.endsWith("-.txt") && f.length > "-.txt".length).sort()[0];
  return train === undefined ? undefined : train.slice(0, -"-.txt".length) + ".exe";
}
