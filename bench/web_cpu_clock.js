// SPDX-License-Identifier: MIT
// For bench/web_core_bench.py alone: the benchmark's steady clock reads the
// Node process's CPU time, so that time spent waiting for a core is not counted.
mergeInto(LibraryManager.library, {
  emscripten_get_now: function () {
    const used = process.cpuUsage();
    return (used.user + used.system) / 1000;
  },
});
