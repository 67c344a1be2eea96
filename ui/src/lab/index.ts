// The page's modules for tests that run inside a window (the real app's or
// Chromium's): each file here offers one concern's modules under its name,
// loaded only when a test asks for them.
const modules = import.meta.glob<Record<string, unknown>>(["./*.ts", "!./index.ts"]);

export function names(): string[] {
  return Object.keys(modules).map((path) => path.slice(2, -3));
}

export async function load(name: string): Promise<Record<string, unknown>> {
  const loader = modules[`./${name}.ts`];
  if (!loader) throw new Error(`no lab module "${name}" (have ${names().join(", ")})`);
  return loader();
}
