// SPDX-License-Identifier: MIT
// JavaScript functions the browser main links with (--js-library).
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these runtime helpers; a port would have pulled them in.
  ricochet_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  ricochet_keep_sdl_helpers: function() {},
});
