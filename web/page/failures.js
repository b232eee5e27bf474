// The failure texts: says, in the learner's and the teacher's words, what
// could not be had and what to do, in place of the form.
(function (page) {
  'use strict';

  // Says, in the learner's and the teacher's words, what could not be had and
  // what to do; a button to load the page again only where that can help.
  page.explain = function (failures) {
    const files = (why) =>
      failures
        .filter((f) => f.why === why)
        .map((f) => f.file)
        .join(' と ');
    const first = (why) => failures.find((f) => f.why === why);
    // The guide for teachers, beside the page in the site's folder.
    const guide = `「先生へ」の案内（${new URL(page.files.guide, location.href).href}）`;
    const said = [];
    const texts = {
      asFile: () =>
        'このページはファイルとしては開けません。同じフォルダーにある ravelto.html を開いてください。',
      refused: () =>
        `サーバーが ${files('refused')} を送りませんでした。先生へ：サイトのフォルダーにある web.config ` +
        '（Windows のサーバー IIS 用）と .htaccess（Apache 用）も、ほかのファイルといっしょにそのままサーバーへコピーして' +
        'ください。サーバーに .wasm・.woff2・.webmanifest のファイルの送り方を教える設定です。それでも送られないときは、' +
        `サーバーの管理者に${guide}を見てもらってください。（サーバーの答え：HTTP ${first('refused').status}）`,
      other: () =>
        `サーバーが ${files('other')} の代わりに別のもの（${first('other').type || '種類なし'}）を送りました。` +
        '先生へ：サイトのフォルダーをそのままコピーしたか、サーバーがこのアドレスをほかのページ（ログインなど）へ回して' +
        `いないかを確かめてください。くわしくは${guide}にあります。`,
      broken: () =>
        `${files('broken')} が壊れています。先生へ：サイトのフォルダー（site）を、もう一度まるごと` +
        `サーバーへコピーしてください。くわしくは${guide}にあります。`,
      forbidden: () =>
        'サーバーが送るセキュリティのヘッダー（Content-Security-Policy）が WebAssembly を止めています。' +
        `先生へ：サーバーの管理者に、このフォルダーの script-src に 'wasm-unsafe-eval' を加えてもらってください（${guide}）。`,
      network: () =>
        `${files('network')} を受け取れませんでした。ネットワークを確かめて、ページを読み込み直してください。`,
      abort: () => 'Ravelto が止まりました（プログラムの中のエラー）。ページを読み込み直してください。',
    };
    for (const why of Object.keys(texts)) if (first(why)) said.push(texts[why]());
    const message = document.getElementById('message-failed');
    message.textContent = said.join('\n');
    if (failures.some((f) => f.why === 'network' || f.why === 'abort')) {
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = '読み込み直す';
      again.addEventListener('click', () => location.reload());
      message.append(document.createElement('br'), again);
    }
    page.fail('message-failed');
  };

  // Whether the page's style or its first script were stopped (a server's
  // security header that allows this script but not those): the style hides
  // the form until it is ready, and the first script sets the form's scale.
  page.othersStopped = (root) =>
    typeof page.fit !== 'function' || getComputedStyle(root).visibility !== 'hidden';

  // Shows the message for a page whose scripts do not run, in place of the form.
  page.showStopped = function () {
    document.getElementById('form').hidden = true;
    document.getElementById('message-blocked').hidden = false;
    document.documentElement.classList.remove('scripted');
  };

  // Shows the message `which` in place of the form.
  page.fail = function (which) {
    document.getElementById('form').hidden = true;
    document.getElementById(which).hidden = false;
  };
})((window.RaveltoPage = window.RaveltoPage || {}));
