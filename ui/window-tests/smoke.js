// The harness itself: the page's modules load, fixtures arrive, and files
// saved into Downloads come back to the test.
const tools = await lab('lab');
check('the page lists its lab modules', tools.names().includes('lab'), tools.names());
const bytes = await fixture('hello.txt');
check('a fixture arrives whole', new TextDecoder().decode(bytes) === 'hello from the harness\n');
check('names outside the fixture folder are refused', (await fetch('/_test/files/..%2Fetc')).status === 404);
const canvas = new OffscreenCanvas(64, 32);
const ctx = canvas.getContext('2d');
ctx.fillStyle = '#24b1b1';
ctx.fillRect(0, 0, 64, 32);
await artifact('smoke.png', canvas);
