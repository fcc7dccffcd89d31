// Debian's Chromium, headless, driven through its DevTools protocol (playwright-core, from
// the packages tests/web/package-lock.json pins, installed where BLOCKWRIGHT_WEB_TOOLS
// says), for the test programs that run in a page (run_program.mjs) and the bench. The
// page's own tests drive each browser through browsers.mjs.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.join(process.env.BLOCKWRIGHT_WEB_TOOLS, 'node_modules') + '/');
const { chromium } = require('playwright-core');

// Chromium with a home folder of its own (its crash reports and settings go there), which
// goes when the browser closes. No wait of the browser's has a time limit: each waits for
// what it expects, however long a busy machine takes, and only the test's own ceiling
// (CTest's) stops a hang.
export async function launch() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'blockwright-chromium-'));
  const browser = await chromium.launch({
    timeout: 0,
    executablePath: process.env.BLOCKWRIGHT_CHROMIUM || '/usr/bin/chromium',
    // As root (CI) Chromium runs only without its sandbox.
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'),
           XDG_CACHE_HOME: path.join(home, '.cache') },
  });
  browser.on('disconnected', () => fs.rmSync(home, { recursive: true, force: true }));
  return browser;
}

// A new context of `browser`, whose waits have no time limit.
export async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 700 }, ...options });
  context.setDefaultTimeout(0);
  context.setDefaultNavigationTimeout(0);
  return context;
}
