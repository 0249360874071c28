// Every subsystem of the page, imported for the hooks it installs
// (installPageHooks in shell/pageHooks.js). The entry imports this before it
// binds anything; a test that replaces some hooks imports it first too, so
// its replacements are the ones that stay.
import './store/index.js';
import './hotkeys/index.js';
// The players read the music player's state (a hook) as they load.
import './bgm/index.js';
import './playback/playbackHooks.js';
import './board/index.js';
import './cloud/index.js';
import './editor/index.js';
import './share/index.js';
import './recorder/index.js';
import './settings/index.js';
