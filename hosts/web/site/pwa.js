// Registers the service worker that keeps the app usable offline. Not on
// file:// pages and not where the browser has no service workers.
export function registerServiceWorker() {
  if (!navigator.serviceWorker || location.protocol === 'file:') return;
  navigator.serviceWorker.register('sw.js', { scope: './' }).catch((e) => {
    console.warn(`offline use unavailable: ${e}`);
  });
}

registerServiceWorker();
