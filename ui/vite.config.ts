import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";

// The build output (dist/) is embedded by the native host as its asset
// table and served from vnk://app/, so every URL in it is absolute from "/".
export default defineConfig({
  base: "/",
  plugins: [react(), tailwindcss()],
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  build: {
    target: "es2022",
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 1500,
    rollupOptions: {
      output: {
        // Floating popups (tooltips, menus, popovers) are never on the home
        // screen's first frame: their positioning code gets its own chunk
        // rather than riding along with the icons the first screen loads.
        // React DOM is a chunk of its own too: WebKit reads each file from the
        // page's scheme 8 KiB at a time, so the first screen's code arrives
        // sooner in two files fetched side by side than in one.
        codeSplitting: {
          groups: [
            { name: "popper", test: /node_modules[\\/](@floating-ui|@radix-ui[\\/]react-(popper|use-size|arrow))[\\/]/, includeDependenciesRecursively: false },
            { name: "react-dom", test: /node_modules[\\/](react-dom|scheduler)[\\/]/, includeDependenciesRecursively: false },
          ],
        },
      },
    },
  },
});
