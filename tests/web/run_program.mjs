// Runs one of the page's test programs (a GoogleTest program on WebAssembly, with its page
// beside it) in headless Chromium: its output as its own, its exit status as this one's.
// A picture the program asks for is taken of the window it names and written to the host's
// folder of pictures, which BLOCKWRIGHT_PICTURES names. Usage: run_program.mjs PAGE [ARGS...]
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, newContext } from './browser.mjs';

const [program, ...args] = process.argv.slice(2);
const browser = await launch();
let status = 1;
try {
  const page = await (await newContext(browser)).newPage();
  // exit() unwinds the program by throwing its status, which reaches the page as an error
  // of its own once the exit is reported.
  let exited = false;
  const ended = new Promise((resolve) => {
    page.exposeFunction('bwExit', (code) => {
      exited = true;
      resolve(code);
    });
    page.on('pageerror', (error) => {
      if (exited) return;
      console.error(`page error: ${error.stack || error}`);
      resolve(1);
    });
  });
  page.on('console', (message) => console.log(message.text()));
  await page.exposeFunction('bwSavePicture', async (selector, file) => {
    const folder = process.env.BLOCKWRIGHT_PICTURES;
    const png = await page.locator(selector).screenshot();
    if (folder) {
      const target = path.join(folder, path.basename(path.dirname(file)) + '-' + path.basename(file));
      fs.mkdirSync(folder, { recursive: true });
      fs.writeFileSync(target, png);
    }
    return png.toString('base64');
  });
  // The program's arguments and its end, before its script runs.
  await page.addInitScript((argv) => {
    window.Module = { arguments: argv, onExit: (code) => window.bwExit(code),
                      onAbort: () => window.bwExit(134) };
  }, args);
  await page.goto(pathToFileURL(path.resolve(program)).href);
  status = await ended;
} finally {
  await browser.close();
}
process.exit(status);
