import { describe, expect, it, vi } from "vitest";
import { sampleProject } from "../model/fixtures";
import { errorText, messageOr } from "./errors";
import { formatDuration, formatSize, relativeTime } from "./format";
import { lastOfBatch, openProjectFlow, type OpenFlowEnv } from "./open-flow";
import { shortcutFor } from "./shortcuts";
import { isProjectPath, windowTitle } from "./title";

describe("window title", () => {
  const saved = { file: { path: "/a.vnk", savedAt: 2000 }, updatedAt: 1500 };
  it.each([
    ["dirty (never saved)", sampleProject({ name: "Moon" }), true, "• Moon \u2014 Vornaki"],
    ["dirty (edited after saving)", sampleProject({ name: "Moon", ...saved, updatedAt: 2500 }), true, "• Moon \u2014 Vornaki"],
    ["clean", sampleProject({ name: "Moon", ...saved }), true, "Moon \u2014 Vornaki"],
    ["empty name, unsaved", sampleProject({ name: "" }), true, "• Untitled \u2014 Vornaki"],
    ["empty name, saved", sampleProject({ name: "", ...saved }), true, "Untitled \u2014 Vornaki"],
    ["project route, nothing open yet", null, true, "Vornaki"],
    ["home with a project still in memory", sampleProject({ name: "Moon" }), false, "Vornaki"],
    ["home", null, false, "Vornaki"],
  ])("%s", (_, project, onProject, title) => {
    expect(windowTitle(project, onProject)).toBe(title);
  });

  it.each([
    ["/project/abc", true],
    ["/project/", false],
    ["/project/abc/x", false],
    ["/", false],
    ["/gallery", false],
  ])("%s is a project route: %s", (path, yes) => expect(isProjectPath(path)).toBe(yes));
});

describe("formatSize", () => {
  it.each([
    [0, "0 KB"],
    [499, "0 KB"],
    [500, "1 KB"],
    [1_000_000, "1000 KB"],
    [1_000_001, "1 MB"],
    [2_500_000, "3 MB"],
    [1_000_000_000, "1000 MB"],
    [1_000_000_001, "1.0 GB"],
    [1_500_000_000, "1.5 GB"],
    [1_250_000_000, "1.3 GB"],
  ])("%d B → %s", (bytes, text) => expect(formatSize(bytes)).toBe(text));
});

describe("relativeTime", () => {
  const now = 10_000_000_000;
  it.each([
    [-30, "just now"],
    [-59.9, "just now"],
    [45, "just now"],
    [-60, "1 minute ago"],
    [-90, "1 minute ago"],
    [-150, "2 minutes ago"],
    [-3599, "60 minutes ago"],
    [-3600, "1 hour ago"],
    [-5400, "1 hour ago"],
    [7200, "in 2 hours"],
    [-86_400, "yesterday"],
    [-1.5 * 86_400, "yesterday"],
    [-2.5 * 86_400, "2 days ago"],
    [-10 * 86_400, "10 days ago"],
  ])("%d s → %s", (seconds, text) => expect(relativeTime(now + seconds * 1000, now)).toBe(text));
});

describe("formatDuration", () => {
  it.each([
    [0, "0:00"],
    [5.9, "0:05"],
    [185, "3:05"],
    [3600, "60:00"],
  ])("%d s → %s", (s, text) => expect(formatDuration(s)).toBe(text));
});

describe("error texts", () => {
  it.each([
    [new Error("Boom"), "Boom", "Boom"],
    ["plain text", "plain text", "plain text"],
    [42, "42", "Fallback"],
    [new Error(""), "", "Fallback"],
    [{ message: "not an error" }, "[object Object]", "Fallback"],
  ])("%s", (err, shown, orFallback) => {
    expect(errorText(err)).toBe(shown);
    expect(messageOr(err, "Fallback")).toBe(orFallback);
  });
});

describe("shortcuts", () => {
  const key = (k: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }> = {}) => ({
    key: k, ctrlKey: false, metaKey: false, shiftKey: false, ...mods,
  });
  it.each([
    ["Ctrl+O on home", key("o", { ctrlKey: true }), false, "open"],
    ["Cmd+Shift+O (capital)", key("O", { metaKey: true, shiftKey: true }), false, "open"],
    ["Ctrl+S on a project", key("s", { ctrlKey: true }), true, "save"],
    ["Ctrl+Shift+S on a project", key("S", { ctrlKey: true, shiftKey: true }), true, "save-as"],
    ["Ctrl+S on home passes through", key("s", { ctrlKey: true }), false, null],
    ["Ctrl+Shift+S on home passes through", key("S", { ctrlKey: true, shiftKey: true }), false, null],
    ["O without a modifier", key("o"), true, null],
    ["S with Shift only", key("S", { shiftKey: true }), true, null],
    ["Ctrl+Z is not ours", key("z", { ctrlKey: true }), true, null],
  ])("%s", (_, e, onProject, want) => expect(shortcutFor(e, onProject)).toBe(want));
});

describe("openProjectFlow", () => {
  function env(result: () => Promise<string | null>, pathname = "/"): OpenFlowEnv & { log: string[] } {
    const log: string[] = [];
    return {
      log,
      openProjectFile: vi.fn(result),
      pathname: () => pathname,
      navigate: (to) => log.push(`navigate ${to}`),
      reload: () => log.push("reload"),
      showError: (err) => log.push(`error ${errorText(err)}`),
    };
  }
  it.each([
    ["a new project navigates", async (): Promise<string | null> => "p2", "/", ["navigate /project/p2"]],
    ["from another project navigates", async (): Promise<string | null> => "p2", "/project/p1", ["navigate /project/p2"]],
    ["the open project reloads", async (): Promise<string | null> => "p1", "/project/p1", ["reload"]],
    ["a cancelled dialog does nothing", async (): Promise<string | null> => null, "/", []],
    ["a failure is shown", async () => Promise.reject(new Error("Not a Vornaki project")), "/", ["error Not a Vornaki project"]],
  ] as const)("%s", async (_, result, pathname, log) => {
    const e = env(result, pathname);
    await openProjectFlow(e, "/home/u/a.vnk");
    expect(e.log).toEqual(log);
    expect(e.openProjectFile).toHaveBeenCalledWith("/home/u/a.vnk");
  });

  it.each([
    [[], null],
    [["/a.vnk"], "/a.vnk"],
    [["/a.vnk", "/b.vnk"], "/b.vnk"],
  ])("of %j the shell opens %s", (paths, last) => expect(lastOfBatch(paths)).toBe(last));
});
