// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the page's commands off the main thread, so that the page stays
// responsive during a long sweep. The main thread sends the compiled
// module once ({init: WebAssembly.Module}), then commands ({id, request});
// the worker answers with {id, line}, {id, progress} and {id, result}.
import createModalsynth from "./modalsynth.js";

let core = null;
let waiting = [];

function run({ id, request }) {
  try {
    const result = core.runCommand(request, {
      line: (line) => postMessage({ id, line }),
      progress: (done, expected, points) =>
        postMessage({ id, progress: { done, expected, points } }, transfers(points)),
    });
    postMessage({ id, result }, result.series ? transfers(result.series) : []);
  } catch (error) {
    postMessage({ id, failure: String(error?.message ?? error) });
  }
}

const transfers = (series) => [series.alfa.buffer, series.e.buffer, series.u.buffer, series.u0.buffer];

self.onmessage = async ({ data }) => {
  if (data.init) {
    core = await createModalsynth({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(data.init, imports).then((instance) => receive(instance, data.init));
        return {};
      },
    });
    postMessage({ ready: true });
    for (const command of waiting) run(command);
    waiting = [];
    return;
  }
  if (core) run(data);
  else waiting.push(data);
};
