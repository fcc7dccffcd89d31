// The page's first painted dialog in a real browser (BLOCKWRIGHT_BROWSER: Chromium or
// Firefox ESR): the page opened afresh from its folder, each time in a new context, and the
// time from the start of its navigation to the frame after its first dialog was shown
// (window.bwFirstDialog), as the median of 15 openings with its quartiles, after 3 that
// warm the browser up. Usage: page_paint.mjs (the page's folder is BLOCKWRIGHT_WEB_PAGE)
import { launch, open } from '../tests/web/browsers.mjs';

const browser = await launch();
try {
  const times = [];
  for (let run = 0; run < 18; ++run) {
    const { context, page } = await open(browser);
    await page.waitForFunction(() => window.bwFirstDialog !== undefined);
    if (run >= 3) times.push(await page.evaluate(() => window.bwFirstDialog));
    await context.close();
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`web: the page's first dialog painted in ${await browser.version()}: ` +
              `${at(0.5).toFixed(0)} ms [${at(0.25).toFixed(0)}, ${at(0.75).toFixed(0)}]`);
} finally {
  await browser.close();
}
