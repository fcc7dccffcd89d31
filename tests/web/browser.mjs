// Debian's Chromium, headless, driven through its DevTools protocol (playwright-core, from
// the packages tests/web/package-lock.json pins, installed where BLOCKWRIGHT_WEB_TOOLS
// says), and the page opened in it with every request it makes recorded.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const require = createRequire(path.join(process.env.BLOCKWRIGHT_WEB_TOOLS, 'node_modules') + '/');
const { chromium } = require('playwright-core');

export const pageFolder = process.env.BLOCKWRIGHT_WEB_PAGE || '';
export const pageUrl = pageFolder && pathToFileURL(path.join(pageFolder, 'index.html')).href;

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

// The page at `url` in a new context of `browser`, once its first dialog shows: the page,
// and what it asked for (requests) and said (errors, refusals by its policy).
export async function open(browser, url = pageUrl, contextOptions = {}) {
  const context = await newContext(browser, contextOptions);
  const page = await context.newPage();
  const seen = { requests: [], errors: [], console: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('pageerror', (error) => seen.errors.push(error.stack || String(error)));
  page.on('console', (message) => seen.console.push(message.text()));
  await page.goto(url);
  await page.getByRole('dialog', { name: 'Blockwright' }).waitFor();
  return { context, page, seen };
}

// The message box open, once it shows: its caption, its text and its OK button.
export async function openBox(page) {
  const box = page.getByRole('alertdialog');
  await box.waitFor();
  const caption = await box.locator('.caption').textContent();
  const text = await box.locator('.boxbody p').textContent();
  return { box, caption, text, ok: box.getByRole('button', { name: 'OK' }) };
}
