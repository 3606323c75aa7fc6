// What the page's benchmarks (figures.js, loop_figures.js) share: the share of a core
// Chromium's processes use over a span, read from the kernel's scheduler statistics, the
// twelve frames and their animated GIF, and the median of the turns.
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const Median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const Sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Time on a CPU, in nanoseconds, of every thread of process `pid` (its scheduler statistics,
// which count in nanoseconds where /proc/<pid>/stat counts in ticks of 10 ms).
function CpuNanoseconds(pid) {
  let total = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch (error) {
      // a thread that ended between the listing and the reading
    }
  }
  return total;
}

// The share of a core over `span` ms: the renderers' (with one tab open, the tab's), and all
// of Chromium's processes' together. Only processes alive at both ends count: a closed tab's
// renderer still ending at the start would otherwise count against the span.
async function CpuShares(browser, span) {
  const session = await browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const Read = () => new Map(processInfo.flatMap(info => {
    try {
      return [[info.id, CpuNanoseconds(info.id)]];
    } catch (error) {
      return [];  // a process that ended since the listing
    }
  }));
  const renderers =
      new Set(processInfo.filter(info => info.type === 'renderer').map(info => info.id));
  const before = Read();
  const start = process.hrtime.bigint();
  await Sleep(span);
  const after = Read();
  const wall = Number(process.hrtime.bigint() - start);
  let renderer = 0;
  let all = 0;
  for (const [id, spent] of after) {
    if (!before.has(id)) continue;
    all += spent - before.get(id);
    if (renderers.has(id)) renderer += spent - before.get(id);
  }
  return {renderer: renderer / wall, all: all / wall};
}

// The rendered frames the page is built from, and their names in order.
const kFramesFolder = path.resolve(__dirname, '../frames');
const FrameNames = () =>
  fs.readdirSync(kFramesFolder).filter(name => /^frame\d+\.jpg$/.test(name)).sort();

// The animated GIF of the twelve frames, 100 ms each, looping, written to `file` (with
// ImageMagick's convert).
function MakeGif(file) {
  execFileSync('convert', ['-delay', '10', '-loop', '0',
                           ...FrameNames().map(name => path.join(kFramesFolder, name)), file]);
}

module.exports = {Median, Sleep, CpuNanoseconds, CpuShares, kFramesFolder, FrameNames, MakeGif};
