// The app switcher: the running app's card over the phone's home screen. While it shows, the
// app is inactive; tapping the card makes it active again, Home sends it to the background.
// Like the phone, the page hides what the app marks privacy-sensitive in the card's snapshot
// and on the screen for as long as the app is not active.
'use strict';

let scenePhase = '';
// Set from the switcher's own request until the host's state says the app is inactive: a state
// sent before the request may still arrive after it and must not close the card again.
let switcherOpening = false;

function setScenePhase(phase) {
  return fetch('/api/scene-phase', {
           method: 'POST',
           headers: {'Content-Type': 'application/json'},
           body: JSON.stringify({phase}),
         })
      .then((r) => r.json())
      .catch((error) => ({error: String(error)}));
}

// The card shows the screen as it stands, without its controls taking input.
function takeSnapshot() {
  const snapshot = document.getElementById('app-switcher-snapshot');
  const copy = [...document.getElementById('screen').children].map((el) => el.cloneNode(true));
  for (const control of copy.flatMap((el) => [...el.querySelectorAll('[data-identifier]')]))
    control.removeAttribute('data-identifier');
  snapshot.replaceChildren(...copy);
}

// Called with the app's part of the host's state whenever it changes.
function showSceneState(app) {
  scenePhase = app.running ? app.scenePhase || '' : '';
  if (switcherOpening && app.running && scenePhase !== 'inactive') return;
  switcherOpening = false;
  const redacted = scenePhase === 'inactive' || scenePhase === 'background';
  document.getElementById('screen').classList.toggle('redacted', redacted);
  const switcher = document.getElementById('app-switcher');
  if (scenePhase !== 'inactive' && !switcher.hidden) switcher.hidden = true;
  document.getElementById('app-switcher-open').disabled = scenePhase !== 'active';
}

(() => {
  const $ = (id) => document.getElementById(id);
  const switcher = $('app-switcher');
  $('app-switcher-open').addEventListener('click', async () => {
    switcherOpening = true;
    const reply = await setScenePhase('inactive');
    if (reply.error) {
      switcherOpening = false;
      return;
    }
    // The snapshot is taken as the app resigns active, so it is already redacted.
    $('screen').classList.add('redacted');
    takeSnapshot();
    switcher.hidden = false;
  });
  $('app-switcher-card').addEventListener('click', async () => {
    switcher.hidden = true;
    await setScenePhase('active');
  });
  $('app-switcher-home').addEventListener('click', async () => {
    switcher.hidden = true;
    await setScenePhase('background');
  });
})();
