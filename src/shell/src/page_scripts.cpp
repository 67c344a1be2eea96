/*
 * Holds JavaScript sources that replace or wrap browser functions in the page. Each is a function
 * that runs at once, so its helpers stay out of the page's global scope. Two of them wrap
 * window.fetch as they find it, so the order in which they run decides which wrapper sees a call
 * first. The link and dialog scripts reach the shell by POSTing JSON to /_ipc/shell/ paths and
 * ignore a failed request, so the page sees no error from them.
 */
#include "page_scripts.hpp"

namespace vnk_shell::scripts {

// The mediaReady flag lets the timer and the wrapped constructors both call prepareMedia while the
// set-up runs once. After load, wait() polls every 100 ms for the mark, gives up at 4000 ms, and
// adds 1000 ms in both cases. fetch can await a Blob's bytes and send those instead, but
// XMLHttpRequest.send is synchronous and has to throw. The AV1 overrides must come before the
// Proxy loop: they change the native VideoEncoder, and the Proxy then forwards to the changed
// functions. Static functions are applied to the native class, as their receiver would otherwise
// be the Proxy.
const char* const kEngineWorkarounds = R"JS((() => {
  // A media element must set GStreamer up before the first WebCodecs coder,
  // or the web process aborts. The set-up scans the plugin registry, so it
  // waits until the page has settled: a second after the home screen takes
  // input (its mark "vnk-home-interactive"), or after load on a screen without
  // that mark (within five seconds of load). Something that needs it sooner
  // has it at once: a coder (or its isConfigSupported) in this page, or a
  // worker, which could make a coder where this script cannot reach.
  let mediaReady = false;
  const prepareMedia = () => {
    if (mediaReady) return;
    mediaReady = true;
    try { document.createElement('video').canPlayType('video/mp4'); } catch (e) {}
    performance.mark('vnk-media-ready');
  };
  window.addEventListener('load', () => {
    const loaded = performance.now();
    const settled = () => performance.getEntriesByName('vnk-home-interactive', 'mark').length > 0;
    const wait = () => {
      if (mediaReady) return;
      if (settled() || performance.now() - loaded >= 4000) setTimeout(prepareMedia, 1000);
      else setTimeout(wait, 100);
    };
    wait();
  }, { once: true });

  const unsupported = 'Blob and FormData request bodies are not supported here; send an ArrayBuffer';
  const nativeFetch = window.fetch.bind(window);
  window.fetch = async function (input, init) {
    if (init && init.body != null) {
      if (init.body instanceof Blob) init = Object.assign({}, init, { body: await init.body.arrayBuffer() });
      else if (init.body instanceof FormData) throw new TypeError(unsupported);
    }
    if (input instanceof Request && input.body != null) {
      const body = await input.clone().arrayBuffer();
      const copy = { method: input.method, headers: input.headers, body };
      input = new Request(input.url, Object.assign(copy, init || {}));
      init = undefined;
    }
    return nativeFetch(input, init);
  };
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function (body) {
    if (body instanceof Blob || body instanceof FormData) throw new TypeError(unsupported);
    return send.call(this, body);
  };

  if (window.VideoEncoder) {
    const isAv1 = (config) => !!config && typeof config.codec === 'string' && /^av01/i.test(config.codec);
    const supported = VideoEncoder.isConfigSupported.bind(VideoEncoder);
    VideoEncoder.isConfigSupported = (config) =>
      isAv1(config) ? Promise.resolve({ supported: false, config }) : supported(config);
    const configure = VideoEncoder.prototype.configure;
    VideoEncoder.prototype.configure = function (config) {
      if (isAv1(config)) throw new DOMException('AV1 encoding is not supported here', 'NotSupportedError');
      return configure.call(this, config);
    };
  }

  const statics = ['isConfigSupported', 'isTypeSupported'];
  for (const name of ['VideoEncoder', 'VideoDecoder', 'AudioEncoder', 'AudioDecoder', 'ImageDecoder', 'Worker',
                      'SharedWorker']) {
    const native = window[name];
    if (typeof native !== 'function') continue;
    window[name] = new Proxy(native, {
      construct(target, args, newTarget) {
        prepareMedia();
        return Reflect.construct(target, args, newTarget);
      },
      get(target, key) {
        const value = Reflect.get(target, key, target);
        if (!statics.includes(key) || typeof value !== 'function') return value;
        return (...args) => {
          prepareMedia();
          return value.apply(target, args);
        };
      },
    });
  }
})();)JS";

// Listening on the document lets handlers on the elements below run first, and a click they
// cancelled is left alone. composedPath also finds a link around the clicked element or inside an
// open shadow tree. A plain left click on a link without target "_blank" keeps its normal
// navigation, as does a link whose scheme is not listed, such as "javascript:". The address is
// made absolute against the page before it is sent.
const char* const kLinkInterception = R"JS((() => {
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((el) => el instanceof HTMLAnchorElement && el.hasAttribute('href'));
    if (!link) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(link.href, location.href); } catch (e) { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    fetch('/_ipc/shell/opener.open_url', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ url: url.href }),
    }).catch(() => {});
  });
})();)JS";

// The replacement alert returns at once instead of blocking until the dialog is closed, so code
// after it runs while the message may still be showing. A missing message becomes an empty text,
// while null becomes "null". confirm answers false without asking, so a page takes its cancel
// branch.
const char* const kDialogs = R"JS((() => {
  window.alert = (message) => {
    fetch('/_ipc/shell/dialog.message', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ message: String(message === undefined ? '' : message) }),
    }).catch(() => {});
  };
  window.confirm = () => false;
})();)JS";

const char* const kTestObserver = R"JS((() => {
  window.__vnkTest = { opened: [], calls: [] };
  const next = window.fetch;
  window.fetch = async function (input, init) {
    const url = String(input instanceof Request ? input.url : input);
    if (url.includes('/_ipc/')) window.__vnkTest.calls.push(url.slice(url.indexOf('/_ipc/')));
    const response = await next(input, init);
    if (response.ok && url.endsWith('/_ipc/cmd/opened_files')) {
      response.clone().json().then((paths) => window.__vnkTest.opened.push(...paths), () => {});
    }
    return response;
  };
})();)JS";

}  // namespace vnk_shell::scripts
