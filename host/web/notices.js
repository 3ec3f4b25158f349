// The page's notices to the player, over the game (styles in notices.css): a new version is
// ready, the game is open in another tab, progress cannot be kept, and the request to hold the
// phone upright. Each is a small card with at most one button; texts are the player's language.
//   velvaneNotices.updateReady(take)   "take" runs when the player asks for the new version
//   velvaneNotices.otherTab(shown)     shown while another tab holds the game
//   velvaneNotices.storageLost(why)    once a visit: "refused", "full" or "failed"
"use strict";
(function () {
  const shown = new Map(); // kind -> element

  /// Shows the notice `kind` (again: replaces its text); `action` is {label, run} or null;
  /// `closable` adds a close button.
  function show(kind, text, action, closable) {
    hide(kind);
    const box = document.createElement("div");
    box.className = "velvane-notice";
    box.id = "velvane-notice-" + kind;
    box.setAttribute("role", "status");
    const words = document.createElement("p");
    words.textContent = text;
    box.appendChild(words);
    // The page keeps touches from turning into clicks (no zoom, no scroll), so buttons act on
    // the pointer's release; a click still serves a mouse or a keyboard.
    const button = (label, className, run, name) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = label;
      if (className) b.className = className;
      if (name) b.setAttribute("aria-label", name);
      let done = false;
      const act = (event) => {
        event.preventDefault();
        if (done) return;
        done = true;
        run();
      };
      b.addEventListener("pointerup", act);
      b.addEventListener("click", act);
      box.appendChild(b);
    };
    if (action) button(action.label, "", action.run);
    if (closable) button("×", "velvane-close", () => hide(kind), "閉じる");
    document.body.appendChild(box);
    shown.set(kind, box);
  }

  function hide(kind) {
    const box = shown.get(kind);
    if (box) box.remove();
    shown.delete(kind);
  }

  const storageTexts = {
    refused: "このブラウザーでは進行状況を保存できません。遊べますが、閉じると最初からになります。",
    full: "保存領域が足りないため、進行状況を保存できません。空きができれば続きから保存します。",
    failed: "進行状況を保存できませんでした。このまま遊べますが、閉じると保存されない場合があります。",
  };
  let storageWarned = false;

  window.velvaneNotices = {
    updateReady(take) {
      show("update", "新しい版があります。", { label: "更新する", run: take }, true);
    },
    otherTab(isShown) {
      if (isShown)
        show("tab", "このゲームは別のタブで開いています。そちらを閉じると、ここで続きから遊べます。",
             null, false);
      else hide("tab");
    },
    storageLost(why) {
      if (storageWarned) return;
      storageWarned = true;
      show("storage", storageTexts[why] || storageTexts.failed, null, true);
    },
    /// The kinds on screen, for tests.
    shown: () => [...shown.keys()],
  };

  const upright = document.createElement("div");
  upright.className = "velvane-notice";
  upright.id = "velvane-landscape";
  upright.setAttribute("role", "status");
  upright.textContent = "スマートフォンを縦向きにしてお楽しみください。";
  const place = () => document.body.appendChild(upright);
  if (document.body) place();
  else document.addEventListener("DOMContentLoaded", place);
})();
