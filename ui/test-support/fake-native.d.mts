/** A face whose file is `gone` is listed by font_faces but font_data refuses it. */
export interface FakeFace { id: number; weight: number; italic: boolean; data?: Uint8Array; gone?: boolean }
export interface FakeRequest { json: Record<string, unknown> | null; raw: Uint8Array | null; headers: Record<string, string> }
export interface FakeConfig {
  title?: string;
  opened?: string[];
  files?: Record<string, Uint8Array>;
  fonts?: Record<string, FakeFace[]>;
  stems?: { accompaniment?: Uint8Array; vocals?: Uint8Array };
  replies?: Record<string, unknown>;
  errors?: Record<string, string>;
  dialogs?: { open?: unknown; save?: unknown };
  dispatch?: (event: string, payload: unknown) => void;
  /** Raw bodies above this many bytes travel in parts (2 MiB by default). */
  partSize?: number;
}
export interface FakeCall { kind: "cmd" | "shell" | "ready"; name: string; args?: Record<string, unknown> | null; headers?: Record<string, string>; size?: number }
export interface FakeNative {
  state: {
    title: string;
    ready: boolean;
    listeners: Map<number, string>;
    opened: string[];
    files: Map<string, Uint8Array>;
    downloads: Map<string, Uint8Array>;
    revealed: string[];
    /** Set once the page asked the shell to quit (`app.quit`). */
    quit: boolean;
    calls: FakeCall[];
    cancelled: number;
    held: Map<string, { bytes: Uint8Array; taken: Set<number> }>;
    uploads: Map<string, { bytes: Uint8Array; received: Set<number> }>;
  };
  handle(req: { path: string; headers?: Record<string, string>; contentType?: string; body?: Uint8Array }): { status: number; contentType: string; body: Uint8Array };
  emit(event: string, payload: unknown): boolean;
  fetch: typeof fetch;
  /** The configured errors and replies, live: set or delete one while the page runs. */
  errors: Record<string, string>;
  replies: Record<string, unknown>;
}
export function decodeHeader(value: string | null | undefined): string | null;
export function createFakeNative(config?: FakeConfig): FakeNative;
