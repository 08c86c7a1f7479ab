// SPDX-License-Identifier: MIT
// The program ends by returning its status from main. Once main has handed
// control back to the browser (in SDL_Delay, or at its first mode set), that
// return reaches no exit(): the generated script ends the program with the
// status main left when it first handed control back, 0. Here the status main
// finally returns is the one the program ends with, and the page reports.
mergeInto(LibraryManager.library, {
  $OrvaneExitStatus__deps: ['$Asyncify'],
  $OrvaneExitStatus__postset: 'addOnPostRun(OrvaneExitStatus.keep);',
  $OrvaneExitStatus: {
    // After main's first return: when it is under way still, its last one is taken as the exit status.
    keep: function() {
      if (!Asyncify.currData) return;
      Asyncify.asyncPromiseHandlers = {
        resolve: function(status) { EXITSTATUS = status; },
        reject: function(error) { throw error; },
      };
    },
  },
});
