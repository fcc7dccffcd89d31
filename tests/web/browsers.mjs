// The page's own tests drive each of Debian's browsers through one interface (puppeteer-core,
// from the packages tests/web/package-lock.json pins, installed where BLOCKWRIGHT_WEB_TOOLS
// says): Chromium headless through its DevTools protocol, Firefox ESR headless through
// WebDriver BiDi. BLOCKWRIGHT_BROWSER names the one a run uses ("chromium" or "firefox").
// Every input is the browser's own (its mouse and keyboard), and every control is found
// as a reader finds it, by its role and its name in the browser's accessibility tree.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const require = createRequire(path.join(process.env.BLOCKWRIGHT_WEB_TOOLS, 'node_modules') + '/');
const puppeteer = require('puppeteer-core');

export const browserName = process.env.BLOCKWRIGHT_BROWSER || 'chromium';
export const pageFolder = process.env.BLOCKWRIGHT_WEB_PAGE || '';
export const pageUrl = pageFolder && pathToFileURL(path.join(pageFolder, 'index.html')).href;

// The browser, headless, with a home folder of its own that goes when it closes. No wait has
// a time limit of its own: each waits for what it expects, however long a busy machine
// takes, and only the test's ceiling (CTest's) stops a hang.
export async function launch() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `blockwright-${browserName}-`));
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'),
                XDG_CACHE_HOME: path.join(home, '.cache') };
  const common = { headless: true, timeout: 0, protocolTimeout: 0, env, defaultViewport: null };
  const browser = browserName === 'firefox'
    ? await puppeteer.launch({
      ...common, browser: 'firefox',
      executablePath: process.env.BLOCKWRIGHT_FIREFOX || '/usr/bin/firefox-esr',
      userDataDir: path.join(home, 'profile'),
      // No first-run pages, updates or reports: the browser asks for nothing itself.
      extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
                           'datareporting.policy.dataSubmissionEnabled': false },
    })
    : await puppeteer.launch({
      ...common, browser: 'chrome',
      executablePath: process.env.BLOCKWRIGHT_CHROMIUM || '/usr/bin/chromium',
      userDataDir: path.join(home, 'profile'),
      // As root (CI) Chromium runs only without its sandbox.
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    });
  // The home goes once the browser's process has ended (and written its last).
  browser.process().once('exit', () => fs.rmSync(home, { recursive: true, force: true }));
  return browser;
}

// A fresh context (no cookies, storage or kept files of another test's) and its page, at the
// viewport asked for, whose waits have no time limit; what the page asked for (requests)
// and said (errors) is recorded.
export async function newPage(browser, viewport = { width: 1024, height: 700 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(0);
  page.setDefaultNavigationTimeout(0);
  await page.setViewport(viewport);
  const seen = { requests: [], errors: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('pageerror', (error) => seen.errors.push(error.stack || String(error)));
  return { context, page, seen };
}

// The page at `url` in a new context, once its main dialog shows.
export async function open(browser, url = pageUrl, viewport = undefined) {
  const opened = await newPage(browser, viewport);
  await opened.page.goto(url);
  await control(opened.page, 'dialog', 'Blockwright');
  return opened;
}

// The control of that role and name (exactly), once the accessibility tree has it.
export function control(page, role, name) {
  return page.waitForSelector(`::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`);
}
export const field = (page, name) => control(page, 'textbox', name);
export const button = (page, name) => control(page, 'button', name);
export const radio = (page, name) => control(page, 'radio', name);

// Waits until the page has no control of that role and name.
export async function gone(page, role, name) {
  const selector = `::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`;
  while (await page.$(selector)) await new Promise((resolve) => setTimeout(resolve, 20));
}

export const valueOf = (handle) => handle.evaluate((el) => el.value);
export const checked = (handle) => handle.evaluate((el) => el.checked);

// A key with its modifiers held, in the form 'Control+Shift+Z'.
export async function press(page, chord) {
  const keys = chord.split('+');
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys[keys.length - 1]);
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// Types into a field as a person does: a click into it, its text selected and replaced.
export async function typeInto(page, name, text) {
  const handle = await field(page, name);
  await handle.click();
  await press(page, 'Control+A');
  if (text) await page.keyboard.type(text);
  else await page.keyboard.press('Backspace');
  return handle;
}

// The browser's own clipboard, filled and read as a person does it, by Ctrl+C and Ctrl+V in
// a scratch field of the test's (outside every window of the page), with the focus given
// back afterwards: no permission and no clipboard API of the page's is involved.
// `chord` pressed in the scratch field, which holds `text` selected; what the field holds
// afterwards.
async function inScratch(page, text, chord) {
  await page.evaluate((value) => {
    window.bwTestReturn = document.activeElement;
    const area = document.createElement('textarea');
    area.id = 'bw-test-scratch';
    area.style.cssText = 'position: fixed; left: 0; top: 0; width: 2px; height: 2px; opacity: 0';
    area.value = value;
    document.body.appendChild(area);
    area.focus({ preventScroll: true });
    area.select();
  }, text);
  await press(page, chord);
  return page.evaluate(() => {
    const area = document.getElementById('bw-test-scratch');
    const held = area.value;
    area.remove();
    if (window.bwTestReturn) window.bwTestReturn.focus();
    return held;
  });
}
export async function putOnClipboard(page, text) { await inScratch(page, text, 'Control+C'); }
export const clipboardText = (page) => inScratch(page, '', 'Control+V');

// The message box open, once it shows: its caption, its text and its OK button.
export async function openBox(page) {
  const box = await page.waitForSelector('[role="alertdialog"]');
  const caption = await box.$eval('.caption', (el) => el.textContent);
  const text = await box.$eval('.boxbody p', (el) => el.textContent);
  return { box, caption, text };
}
export const boxGone = (page) => page.waitForFunction(() => !document.querySelector('[role="alertdialog"]'));

// The controls as a reader meets them, in the accessibility tree's order, each with its
// role, name, description and whether it reads as invalid. Chromium gives its whole tree;
// Firefox over BiDi finds a control by role and name alone, so there the controls the test
// names are found in its tree, ordered as the document has them (which is the order its
// tree reads), and their description and validity taken from what the page told the tree.
export async function readerView(page, expected) {
  if (browserName === 'chromium') {
    const cdp = await page.createCDPSession();
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const found = [];
    const walk = (node) => {
      if (!node) return;
      if (!node.ignored && node.name && node.name.value) {
        const invalid = (node.properties || []).find((p) => p.name === 'invalid');
        found.push({ role: node.role.value, name: node.name.value,
                     description: node.description ? node.description.value : '',
                     invalid: !!invalid && invalid.value.value !== 'false' });
      }
      for (const child of node.childIds || []) walk(byId.get(child));
    };
    walk(nodes[0]);
    await cdp.detach();
    return found.filter((node) => expected.some((e) => e.role === node.role && e.name === node.name));
  }
  const found = [];
  for (const { role, name } of expected) {
    const handle = await page.$(`::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`);
    if (!handle) continue;
    const told = await handle.evaluate((el) => {
      const described = (el.getAttribute('aria-describedby') || '').split(' ')
        .map((id) => document.getElementById(id)).filter(Boolean)
        .map((said) => said.value ?? said.textContent).join(' ');
      return { description: described, invalid: el.getAttribute('aria-invalid') === 'true' };
    });
    found.push({ role, name, ...told, handle });
  }
  const order = await page.evaluate((...elements) => elements.map((el) => elements
    .filter((other) => other.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING).length),
  ...found.map((entry) => entry.handle));
  const sorted = found.map((entry, i) => ({ entry, at: order[i] })).sort((a, b) => a.at - b.at);
  return sorted.map(({ entry }) => ({ role: entry.role, name: entry.name,
                                      description: entry.description, invalid: entry.invalid }));
}
