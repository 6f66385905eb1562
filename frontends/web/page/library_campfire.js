// The functions the C++ side of the browser game calls: thin glue onto the page's own objects
// (Module.web, set up by page.js), with the files of the in-memory file system read here.
mergeInto(LibraryManager.library, {
  $cfWeb__deps: ['$FS'],
  $cfWeb: {
    // A reader of one pack file's bytes, called only when the page has not decoded that file yet.
    reader: function (path) {
      return function () { return FS.readFile(path); };
    },
  },

  cf_audio_music_play__deps: ['$cfWeb'],
  cf_audio_music_play: function (path, loop) {
    var p = UTF8ToString(path);
    Module.web.audio.playMusic(p, !!loop, cfWeb.reader(p));
  },
  cf_audio_music_stop: function () { Module.web.audio.stopMusic(); },
  cf_audio_music_volume: function (volume) { Module.web.audio.setMusicVolume(volume); },
  cf_audio_effect_play__deps: ['$cfWeb'],
  cf_audio_effect_play: function (id, path, loop) {
    var p = UTF8ToString(path);
    Module.web.audio.playEffect(id, p, !!loop, cfWeb.reader(p));
  },
  cf_audio_effect_stop: function (id) { Module.web.audio.stopEffect(id); },
  cf_audio_effects_stop_all: function () { Module.web.audio.stopAllEffects(); },
  cf_audio_effects_pause_all: function () { Module.web.audio.pauseAllEffects(); },
  cf_audio_effects_resume_all: function () { Module.web.audio.resumeAllEffects(); },
  cf_audio_effects_volume: function (volume) { Module.web.audio.setEffectsVolume(volume); },

  cf_storage_get__deps: ['malloc'],
  cf_storage_get: function (key) {
    var value = Module.web.storage.get(UTF8ToString(key));
    if (value === null || value === undefined) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    if (!out) return 0;
    stringToUTF8(value, out, size);
    return out;
  },
  cf_storage_set: function (key, value) {
    return Module.web.storage.set(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0;
  },

  cf_host_share_png: function (bytes, size, name) {
    // A copy: the game's memory may move before the page is done with the picture.
    var png = HEAPU8.slice(bytes, bytes + size);
    return Module.web.host.sharePng(png, UTF8ToString(name)) ? 1 : 0;
  },
  cf_host_open_store: function (url) { Module.web.host.openStore(UTF8ToString(url)); },
  cf_host_notice: function (text) { Module.web.host.notice(UTF8ToString(text)); },

  cf_page_log: function (level, text) { Module.web.log(level, UTF8ToString(text)); },
});
