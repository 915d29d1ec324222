// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the page's commands off the main thread, so that the page stays
// responsive during a long sweep. The main thread sends the compiled
// module once ({init: WebAssembly.Module}), then commands ({id, request});
// the worker answers with {id, line}, {id, progress} and {id, result}.
//
// A long sweep is shared out among workers: one runs the sweep, stopping
// after its own share ({id, request} with request.stopAfter); the others
// each evaluate a share on their own ({id, share: {request, first, count}},
// answered with {id, shareProgress} and {id, share}); then the first runs
// the sweep again, given every share (request.known), and writes the rest
// of the report (request.skipLines: the lines it wrote already).
import createModalsynth from "./modalsynth.js";

let core = null;
let waiting = [];

function run({ id, request }) {
  try {
    let skip = request.skipLines ?? 0;
    const callbacks = {
      line: (line) => {
        if (skip > 0) --skip;
        else postMessage({ id, line });
      },
    };
    if (!request.known) {
      callbacks.progress = (done, expected, points) =>
        postMessage({ id, progress: { done, expected, points } }, transfers(points));
    }
    const result = core.runCommand(request, callbacks);
    const moved = result.series ? transfers(result.series) : [];
    if (result.share) moved.push(...shareTransfers(result.share));
    postMessage({ id, result }, moved);
  } catch (error) {
    postMessage({ id, failure: String(error?.message ?? error) });
  }
}

function evaluateShare({ id, share: { request, first, count } }) {
  try {
    const share = core.sweepShare(request, first, count, (evaluated) => postMessage({ id, shareProgress: evaluated }));
    postMessage({ id, share }, shareTransfers(share));
  } catch (error) {
    postMessage({ id, failure: String(error?.message ?? error) });
  }
}

const transfers = (series) => [series.alfa.buffer, series.e.buffer, series.u.buffer, series.u0.buffer];
const shareTransfers = (share) => [share.alfa.buffer, share.e.buffer, share.u.buffer];

function handle(data) {
  if (data.share) evaluateShare(data);
  else run(data);
}

self.onmessage = async ({ data }) => {
  if (data.init) {
    core = await createModalsynth({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(data.init, imports).then((instance) => receive(instance, data.init));
        return {};
      },
    });
    postMessage({ ready: true });
    for (const command of waiting) handle(command);
    waiting = [];
    return;
  }
  if (core) handle(data);
  else waiting.push(data);
};
