// Over http(s) the page has a service worker keep its files, so that it opens offline after
// its first visit and can be installed as an app; from a file there is nothing to keep.
if (typeof navigator !== 'undefined' && 'serviceWorker' in navigator &&
    /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('offline.js').catch(function(error) {
    console.warn('Blockwright: the page is not kept for offline use: ' + error);
  });
}
