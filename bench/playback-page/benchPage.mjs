// Helpers shared by the playback benchmarks: figures of a sample and running
// async code inside the application's page.

// Median, p90, smallest and largest of the samples.
export function summarise(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.round(q * (sorted.length - 1))];
  return { median: at(0.5), p90: at(0.9), min: sorted[0], max: sorted[sorted.length - 1], n: sorted.length };
}

// Runs `code` as an async function body in the page; its arguments are `args`.
export function inPage(app, code, ...args) {
  return app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    (async () => { ${code} })().then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`, ...args)
    .then((answer) => {
      if (answer.error) throw new Error(answer.error);
      return answer.value;
    });
}
