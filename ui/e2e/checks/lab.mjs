// The lab that tests use to reach the page's modules inside a browser.
export const checks = [
  [
    "the page's modules are reachable for tests",
    async ({ page, origin }) => {
      await page.goto(`${origin}/`);
      const names = await page.evaluate(async () => (await window.__vnkLab("lab")).names());
      if (!names.includes("lab")) throw new Error(`lab modules: ${JSON.stringify(names)}`);
    },
  ],
];
