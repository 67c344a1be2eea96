import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { probeMedia, type ProbedMedia } from "@/lib/home/probe";
import { createProject } from "@/lib/home/create";
import { deferred } from "@/lib/timing/env.test-util";
import { Composer } from "./Composer";

vi.mock("@/lib/home/probe", async (original) => ({ ...(await original<typeof import("@/lib/home/probe")>()), probeMedia: vi.fn() }));
vi.mock("@/lib/home/create", () => ({
  createProject: vi.fn(async (probed: ProbedMedia) => ({ id: probed.file.name })),
  analyseInBackground: vi.fn(),
  builtinTemplateStyle: vi.fn(),
}));
vi.mock("sonner", () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

afterEach(cleanup);

const file = (name: string) => new File(["x"], name, { type: "audio/wav" });
const probed = (name: string): ProbedMedia => ({ file: file(name), mode: "audio", duration: 5 });
const choose = (name: string) =>
  fireEvent.change(screen.getByTestId("file-chooser"), { target: { files: [file(name)] } });
const createButton = () => screen.getByRole("button", { name: "Create project" }) as HTMLButtonElement;

describe("composer: a replacement file still being read", () => {
  it.each([
    ["the button", () => fireEvent.click(createButton())],
    ["Ctrl+Enter", () => fireEvent.keyDown(screen.getByLabelText("Lyrics"), { key: "Enter", ctrlKey: true })],
  ])("creates nothing from the previous file with %s, and the new one once read", async (_, create) => {
    vi.mocked(createProject).mockClear();
    const second = deferred<ProbedMedia>();
    vi.mocked(probeMedia).mockResolvedValueOnce(probed("first.wav")).mockReturnValueOnce(second.promise);
    const created = vi.fn();
    render(<Composer dropTarget={false} onCreated={created} />);
    choose("first.wav");
    await screen.findByText("first.wav");
    expect(createButton().disabled).toBe(false);
    choose("second.wav");
    await screen.findByText("Reading file…");
    expect(createButton().disabled).toBe(true);
    create();
    await act(async () => undefined);
    expect(createProject).not.toHaveBeenCalled();
    second.resolve(probed("second.wav"));
    await screen.findByText("second.wav");
    create();
    await waitFor(() => expect(created).toHaveBeenCalledTimes(1));
    expect(vi.mocked(createProject).mock.calls.map(([p]) => p.file.name)).toEqual(["second.wav"]);
  });
});
