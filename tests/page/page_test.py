#!/usr/bin/python3
"""The card maker's web page in a real browser (Debian's chromium, headless).

    page_test.py --server BUILD/dist/showcard-server --samples QQshow [--axe axe.min.js]
    page_test.py --base-url http://127.0.0.1:8080 --samples QQshow

With --server it starts the server on a free loopback port and stops it at the
end. Exits 77 (skipped) only when chromium or its driver is not installed.
"""
import argparse
import base64
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

CHROMIUM = '/usr/bin/chromium'
DRIVER = '/usr/bin/chromedriver'
SKIP = 77

if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    print('page_test: skipped: chromium or chromium-driver is not installed')
    sys.exit(SKIP)

from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ARGS = None
BASE = None
TIMEOUT = 10


def start_browser(javascript=True, user_data=None):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--disable-dev-shm-usage', '--window-size=1200,900', f'--user-data-dir={user_data}'):
        options.add_argument(flag)
    if not javascript:
        options.add_experimental_option('prefs', {'profile.managed_default_content_settings.javascript': 2})
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)


def fetch(path_or_url, body=None):
    url = path_or_url if path_or_url.startswith('http') else BASE + path_or_url
    request = urllib.request.Request(url, data=body, method='POST' if body is not None else 'GET')
    with urllib.request.urlopen(request, timeout=TIMEOUT) as response:
        return response.read()


def sample(name):
    with open(os.path.join(ARGS.samples, name), 'rb') as f:
        return f.read()


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix='page-test-profile-')
        cls.downloads = tempfile.mkdtemp(prefix='page-test-downloads-')
        cls.browser = start_browser(user_data=cls.profile)
        cls.browser.set_script_timeout(TIMEOUT)
        cls.browser.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': cls.downloads})
        cls.browser.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': BASE, 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.browser.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        self.load()

    def load(self):
        self.browser.get(BASE + '/')
        self.install_pixel_hash()
        self.wait_idle()
        self.wait(lambda: self.browser.find_elements(By.CSS_SELECTOR, '#samples button'), 'the samples')

    # ---- helpers -------------------------------------------------------------

    def wait(self, condition, what):
        return WebDriverWait(self.browser, TIMEOUT).until(lambda _: condition(), f'waiting for {what}')

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def wait_idle(self):
        """Until a card is on screen and no request is in flight."""
        self.wait(lambda: self.js(
            "const c = document.getElementById('card'), z = document.getElementById('drop-zone');"
            "return c.currentSrc !== '' && c.complete && !c.hidden && z.getAttribute('aria-busy') === 'false';"),
            'the card')

    def preview(self):
        """The pixels the preview shows, as the browser decoded them: width,
        height and a hash of the RGBA bytes."""
        return self.js("const c = document.getElementById('card');"
                       "return [c.naturalWidth, c.naturalHeight, window.pixelHash(c)];")

    def shown_picture(self):
        """The picture behind the preview, whichever srcset picked, as the
        browser decodes it: its own width, height and hash, and its address."""
        return self.browser.execute_async_script("""
            const done = arguments[0], c = document.getElementById('card'), image = new Image();
            image.src = c.currentSrc;
            image.decode().then(() => done([image.naturalWidth, image.naturalHeight, window.pixelHash(image),
                                            c.currentSrc]), e => done(String(e)));""")

    def natural_size(self):
        return self.js("const c = document.getElementById('card'); return [c.naturalWidth, c.naturalHeight];")

    def pixels(self, picture):
        """The same for a picture file's bytes, decoded by the browser."""
        return self.browser.execute_async_script("""
            const done = arguments[1];
            const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
            createImageBitmap(new Blob([bytes])).then(
              image => done([image.width, image.height, window.pixelHash(image)]), e => done(String(e)));""",
            base64.b64encode(picture).decode())

    def install_pixel_hash(self):
        self.js("""window.pixelHash = (image) => {
            const w = image.naturalWidth || image.width, h = image.naturalHeight || image.height;
            const context = new OffscreenCanvas(w, h).getContext('2d');
            context.drawImage(image, 0, 0);
            let hash = 2166136261;
            for (const x of context.getImageData(0, 0, w, h).data) hash = Math.imul(hash ^ x, 16777619) >>> 0;
            return hash;
        };""")

    def wait_for_card(self, expected):
        """Until the preview shows `expected` (pixels) with nothing pending:
        keys may reach the page slowly enough for a card of a part-typed text
        to come first."""
        try:
            self.wait(lambda: self.js("return document.getElementById('drop-zone').getAttribute('aria-busy')")
                      == 'false' and self.preview() == expected, 'the expected card')
        except Exception:  # noqa: BLE001 - the comparison below says what differs
            pass
        self.assertEqual(self.preview(), expected)

    def box(self, name):
        return self.browser.find_element(By.ID, name)

    def retype(self, name, text):
        box = self.box(name)
        box.send_keys(Keys.CONTROL, 'a')
        box.send_keys(Keys.DELETE)
        if text:
            box.send_keys(text)

    def replace_text(self, name, text):
        """The box's whole text replaced in one edit, as a paste would."""
        self.js("const box = arguments[0]; box.focus(); box.select();"
                "document.execCommand('insertText', false, arguments[1]);", self.box(name), text)

    def ticks(self):
        return self.share_link_params()['ticks']

    def share_link(self):
        self.browser.find_element(By.ID, 'share').click()
        self.wait(lambda: self.box('share-url').get_attribute('value'), 'the link')
        return self.box('share-url').get_attribute('value')

    def share_link_params(self):
        query = urllib.parse.urlsplit(self.share_link()).query
        return dict(urllib.parse.parse_qsl(query, keep_blank_values=True))

    def server_card(self, params, ticks, fmt='png', body=None, scale=1):
        query = urllib.parse.urlencode(dict(params, ticks=ticks, **({'scale': scale} if scale > 1 else {})),
                                       quote_via=urllib.parse.quote)
        return fetch(f'/card.{fmt}?{query}', body)

    def boxes_params(self, with_avatar=True):
        names = ['nickname', 'qq', 'signature', 'impression'] + (['avatar'] if with_avatar else [])
        params = {name: self.box(name).get_attribute('value') for name in names}
        if self.box('fit').is_selected():
            params['fit'] = 'crop'
        return params

    # ---- the tests -------------------------------------------------------------

    def test_typing_in_each_box_shows_the_servers_card(self):
        ticks = self.ticks()
        cases = [('nickname', '小明'), ('qq', '12345'), ('signature', '今天也要开心'),
                 ('impression', '爱笑、爱旅行、爱猫'), ('avatar', '03.bmp')]
        for name, text in cases:
            with self.subTest(box=name):
                before = self.preview()
                self.retype(name, text)
                self.assertEqual(self.box(name).get_attribute('value'), text)
                expected = self.pixels(self.server_card(self.boxes_params(), ticks))
                self.assertNotEqual(expected, before)
                self.wait_for_card(expected)
        # Typing keeps the tag colours: the ticks are the same throughout.
        self.assertEqual(self.ticks(), ticks)

    def test_a_newer_text_abandons_the_request_in_flight(self):
        ticks = self.ticks()
        # Hold the first card request back, so that it is still in flight when
        # the next text asks for its card.
        self.js("""
            const real = window.fetch;
            window.seenSignals = [];
            window.fetch = (url, init = {}) => {
              if (!String(url).startsWith('/card.')) return real(url, init);
              window.seenSignals.push(init.signal);
              const wait = window.seenSignals.length === 1 ? 1500 : 0;
              return new Promise(r => setTimeout(r, wait)).then(() => real(url, init));
            };""")
        self.retype('nickname', 'slow')
        self.wait(lambda: self.js('return window.seenSignals.length') == 1, 'the first request')
        self.retype('nickname', 'fast')
        self.wait(lambda: self.js('return window.seenSignals.length') >= 2, 'the second request')
        self.wait_idle()
        time.sleep(2)  # past the moment the held request would have answered
        self.assertTrue(self.js('return window.seenSignals[0].aborted'))
        self.assertEqual(self.preview(), self.pixels(self.server_card(self.boxes_params(), ticks)))

    def test_byte_limits_and_the_qq_filter(self):
        # (box, typed, kept): a Chinese character takes two bytes of the twelve
        # or ten; what does not fit is dropped at a whole character.
        cases = [
            ('nickname', 'abcdefghijklmn', 'abcdefghijkl'),
            ('nickname', '一二三四五六七', '一二三四五六'),
            ('nickname', '一二三四五a六', '一二三四五a'),
            ('nickname', '€€€€€€€€€€€€€', '€€€€€€€€€€€€'),
            ('qq', '12a3-4b5', '123-45'),
            ('qq', '123456789012', '1234567890'),
            ('signature', '长' * 40, '长' * 40),
        ]
        for name, typed, kept in cases:
            with self.subTest(box=name, typed=typed):
                self.retype(name, typed)
                self.assertEqual(self.box(name).get_attribute('value'), kept)
        # Inserting in the middle of a full box changes nothing.
        self.retype('nickname', '一二三四五六')
        self.box('nickname').send_keys(Keys.HOME, Keys.ARROW_RIGHT, 'x')
        self.assertEqual(self.box('nickname').get_attribute('value'), '一二三四五六')
        self.assertEqual(self.box('nickname-count').text, '12/12 字节')

    def test_a_refused_text_shows_the_servers_reason_and_keeps_the_card(self):
        good = self.preview()
        cases = [('nickname', 'ë'), ('signature', '🙂'), ('avatar', 'no-such-sample.jpg')]
        for name, text in cases:
            with self.subTest(box=name):
                old = self.box(name).get_attribute('value')
                self.replace_text(name, text)
                note = self.box(f'{name}-error')
                self.wait(lambda: note.text, 'the reason')
                params = self.boxes_params()
                try:
                    self.server_card(params, self.ticks())
                    self.fail('the server took the text')
                except urllib.error.HTTPError as refusal:
                    self.assertEqual(note.text, refusal.read().decode().strip())
                self.assertEqual(self.box(name).get_attribute('aria-invalid'), 'true')
                self.assertEqual(self.preview(), good)
                self.replace_text(name, old)
                self.wait(lambda: not note.text, 'the reason to go')
                self.assertIsNone(self.box(name).get_attribute('aria-invalid'))

    def test_a_sample_click_picks_the_avatar(self):
        ticks = self.ticks()
        button = self.browser.find_element(By.CSS_SELECTOR, '#samples button[data-name="06.gif"]')
        button.click()
        self.assertEqual(button.get_attribute('aria-pressed'), 'true')
        self.assertEqual(self.box('avatar').get_attribute('value'), '06.gif')
        self.wait_for_card(self.pixels(self.server_card(self.boxes_params(), ticks)))

    def test_keep_proportions_crops_the_avatar(self):
        ticks = self.ticks()
        self.browser.find_element(By.CSS_SELECTOR, '#samples button[data-name="05.jpg"]').click()
        self.wait_for_card(self.pixels(self.server_card(self.boxes_params(), ticks)))
        for keep in (True, False):
            with self.subTest(keep=keep):
                before = self.preview()
                self.browser.find_element(By.CSS_SELECTOR, 'label[for="fit"]').click()
                self.assertEqual(self.box('fit').is_selected(), keep)
                expected = self.pixels(self.server_card(self.boxes_params(), ticks))
                self.assertNotEqual(expected, before)
                self.wait_for_card(expected)
                self.assertEqual('fit' in self.share_link_params(), keep)

    def upload_expected(self, name, ticks):
        return self.server_card(self.boxes_params(with_avatar=False), ticks, body=sample(name))

    def test_a_chosen_file_goes_in_the_request_body(self):
        ticks = self.ticks()
        self.box('upload').send_keys(os.path.abspath(os.path.join(ARGS.samples, '08.png')))
        self.wait(lambda: self.box('avatar').get_attribute('value') == '08.png', 'the file name')
        self.wait_for_card(self.pixels(self.upload_expected('08.png', ticks)))
        # An uploaded picture cannot travel in a link.
        self.assertFalse(self.box('share').is_enabled())

    def test_a_picture_dropped_on_the_card_or_pasted(self):
        ticks = self.ticks()
        cases = [('drop', 'drop-zone', '04.bmp'), ('paste', 'nickname', '05.jpg')]
        for kind, target, name in cases:
            with self.subTest(kind=kind):
                before = self.preview()
                self.js("""
                    const [kind, target, name, data] = arguments;
                    const bytes = Uint8Array.from(atob(data), c => c.charCodeAt(0));
                    const files = new DataTransfer();
                    files.items.add(new File([bytes], name, {type: ''}));
                    const event = kind === 'drop'
                        ? new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true})
                        : new ClipboardEvent('paste', {clipboardData: files, bubbles: true, cancelable: true});
                    document.getElementById(target).dispatchEvent(event);""",
                        kind, target, name, base64.b64encode(sample(name)).decode())
                self.assertEqual(self.box('avatar').get_attribute('value'), name)
                expected = self.pixels(self.upload_expected(name, ticks))
                self.assertNotEqual(expected, before)
                self.wait_for_card(expected)

    def test_save_downloads_the_servers_jpeg(self):
        # (avatar, upload, device scale factor): the download is the 1x card
        # whatever the screen's density.
        cases = [('sample', None, 1), ('upload', '02.jpg', 1), ('sample', None, 2), ('upload', '02.jpg', 2)]
        for kind, upload, factor in cases:
            with self.subTest(avatar=kind, factor=factor):
                if factor != 1:
                    self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                                 {'width': 1200, 'height': 900, 'deviceScaleFactor': factor,
                                                  'mobile': False})
                    self.load()
                for f in os.listdir(self.downloads):
                    os.unlink(os.path.join(self.downloads, f))
                ticks = self.ticks()
                if upload:
                    self.box('upload').send_keys(os.path.abspath(os.path.join(ARGS.samples, upload)))
                    self.wait(lambda: self.box('avatar').get_attribute('value') == upload, 'the file name')
                    expected = self.pixels(self.server_card(self.boxes_params(with_avatar=False), ticks,
                                                            body=sample(upload), scale=factor))
                    self.wait(lambda: self.shown_picture()[:3] == expected, 'the uploaded card')
                self.browser.find_element(By.ID, 'save').click()
                self.wait(lambda: [f for f in os.listdir(self.downloads) if f.endswith('.jpg')], 'the download')
                (name,) = [f for f in os.listdir(self.downloads) if f.endswith('.jpg')]
                with open(os.path.join(self.downloads, name), 'rb') as f:
                    saved = f.read()
                body = sample(upload) if upload else None
                expected = self.server_card(self.boxes_params(with_avatar=not upload), ticks, 'jpg', body)
                self.assertEqual(saved, expected)

    def test_share_link_gives_the_same_card_and_copy_gives_the_png(self):
        # On a dense screen too, the link and the clipboard hold the 1x card.
        for factor in (1, 2):
            with self.subTest(factor=factor):
                self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                             {'width': 1200, 'height': 900, 'deviceScaleFactor': factor,
                                              'mobile': False})
                self.load()
                shown = self.shown_picture()[:3]
                link = self.share_link()
                self.assertIn('ticks=', link)
                self.assertNotIn('scale=', link)
                card = self.pixels(fetch(link))
                if factor == 1:
                    self.assertEqual(card, shown)
                self.assertEqual(self.browser.execute_async_script(
                    "navigator.clipboard.readText().then(arguments[0], e => arguments[0](String(e)))"), link)
                self.browser.find_element(By.ID, 'copy').click()
                self.wait(lambda: self.box('card-status').text == '名片图片已复制', 'the copy')
                copied = self.browser.execute_async_script("""
                    const done = arguments[0];
                    navigator.clipboard.read().then(async items => {
                      const b = await items[0].getType('image/png');
                      let s = ''; for (const x of new Uint8Array(await b.arrayBuffer())) s += String.fromCharCode(x);
                      done(btoa(s));
                    }, e => done('error: ' + e));""")
                self.assertFalse(copied.startswith('error'), copied)
                # The clipboard holds a PNG of the same card.
                self.assertEqual(self.pixels(base64.b64decode(copied)), card)

    def test_new_colours_draw_new_ticks(self):
        ticks = self.ticks()
        before = self.preview()
        # Tick counts that colour every tag alike are possible; a few tries
        # must give another card.
        for _ in range(5):
            self.browser.find_element(By.ID, 'recolor').click()
            self.wait_idle()
            if self.ticks() != ticks and self.preview() != before:
                break
        self.assertNotEqual(self.ticks(), ticks)
        self.assertNotEqual(self.preview(), before)
        self.assertEqual(self.preview(), self.pixels(self.server_card(self.boxes_params(), self.ticks())))

    def cards_made(self):
        text = fetch('/metrics').decode()
        return sum(float(line.split()[-1]) for line in text.splitlines()
                   if line.startswith('showcard_http_requests_total{') and '"/card.png"' in line)

    def test_the_preview_has_the_screens_pixels(self):
        # Each screen density gets the card drawn at that scale (srcset for a
        # sample, the page's own choice for an upload), at the card's size in
        # CSS pixels; 保存 and the link stay the plain 1x card.
        for factor in (1, 2, 3):
            with self.subTest(factor=factor):
                self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                             {'width': 1200, 'height': 900, 'deviceScaleFactor': factor,
                                              'mobile': False})
                self.load()
                self.assertEqual(self.js('return window.devicePixelRatio'), factor)
                ticks = self.ticks()
                self.assertNotIn('scale', self.share_link_params())
                expected = self.pixels(self.server_card(dict(self.boxes_params(), nickname=f'x{factor}'), ticks,
                                                        scale=factor))
                made = self.cards_made()
                self.replace_text('nickname', f'x{factor}')
                self.wait(lambda: self.shown_picture()[:3] == expected, 'the sharp card')
                self.assertEqual(expected[:2], [273 * factor, 159 * factor])
                self.assertEqual(self.natural_size(), [273, 159])
                # The browser took srcset's candidate from its cache: one card per edit.
                self.assertEqual(self.cards_made() - made, 1)
                self.box('upload').send_keys(os.path.abspath(os.path.join(ARGS.samples, '08.png')))
                self.wait(lambda: self.box('avatar').get_attribute('value') == '08.png', 'the file name')
                body = sample('08.png')
                expected = self.pixels(self.server_card(self.boxes_params(with_avatar=False), ticks, body=body,
                                                        scale=factor))
                self.wait(lambda: self.shown_picture()[:3] == expected, 'the sharp uploaded card')
                self.assertTrue(self.shown_picture()[3].startswith('blob:'))
                self.assertEqual(self.natural_size(), [273, 159])

    def test_phone_width_without_sideways_scrolling(self):
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                     {'width': 360, 'height': 640, 'deviceScaleFactor': 2, 'mobile': True})
        self.load()
        self.assertLessEqual(self.js('return document.documentElement.scrollWidth'), 360)
        # Every control lies within the width and can be scrolled to.
        controls = self.js("""
            return [...document.querySelectorAll('input:not([type=file]), button, label.upload')]
              .filter(e => e.offsetParent !== null)
              .map(e => { const r = e.getBoundingClientRect();
                          return [e.id || e.textContent, r.left, r.right, r.width, r.height]; });""")
        self.assertGreater(len(controls), 10)
        for name, left, right, width, height in controls:
            with self.subTest(control=name):
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, 360)
                self.assertGreater(width, 0)
                self.assertGreater(height, 0)

    def test_keyboard_reaches_every_control_with_visible_focus(self):
        body = self.browser.find_element(By.TAG_NAME, 'body')
        body.click()
        seen = []
        for _ in range(40):
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            focused = self.browser.switch_to.active_element
            key = focused.get_attribute('id') or focused.get_attribute('data-name') or focused.tag_name
            if key == 'body':  # past the last control, before wrapping round
                continue
            if key in seen:
                break
            seen.append(key)
            with self.subTest(control=key):
                outline = self.js("""const s = getComputedStyle(arguments[0]);
                    const u = arguments[0].id === 'upload' ? getComputedStyle(arguments[0].nextElementSibling) : s;
                    return [u.outlineStyle, parseFloat(u.outlineWidth)];""", focused)
                self.assertNotEqual(outline[0], 'none')
                self.assertGreaterEqual(outline[1], 2)
            if len(seen) > 1 and key == seen[0]:
                break
        for wanted in ('save', 'copy', 'share', 'recolor', 'nickname', 'qq', 'signature', 'impression',
                       'avatar', 'fit', '01.jpg', 'upload'):
            self.assertIn(wanted, seen)

    def test_accessibility_checks_find_nothing_serious(self):
        self.assertTrue(ARGS.axe and os.path.exists(ARGS.axe),
                        'axe-core is not installed: scripts/setup installs it with npm')
        with open(ARGS.axe, encoding='utf-8') as f:
            axe = f.read()
        for width, height in ((1200, 900), (360, 640)):
            with self.subTest(width=width):
                self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                             {'width': width, 'height': height, 'deviceScaleFactor': 1,
                                              'mobile': width < 600})
                self.load()
                # A refusal on screen, so that the error notes are checked too.
                self.retype('nickname', 'ë')
                self.wait(lambda: self.box('nickname-error').text, 'the reason')
                self.browser.execute_script(axe)
                result = self.browser.execute_async_script(
                    "axe.run(document).then(r => arguments[0](r.violations.map("
                    "v => [v.id, v.impact, v.nodes.length, v.help])))")
                serious = [v for v in result if v[1] in ('serious', 'critical')]
                self.assertEqual(serious, [])

    def test_the_page_breaks_no_policy_and_names_one(self):
        with urllib.request.urlopen(BASE + '/', timeout=TIMEOUT) as response:
            policy = response.headers['Content-Security-Policy']
        self.assertIn("script-src 'self'", policy)
        self.assertNotIn('unsafe-inline', policy)
        self.box('share').click()
        problems = [e['message'] for e in self.browser.get_log('browser')
                    if e['level'] == 'SEVERE' or 'Content Security Policy' in e['message']]
        # Refusals the test itself asked for are the only errors allowed.
        self.assertEqual([p for p in problems if '/card.' not in p], [])


class WithoutJavaScript(unittest.TestCase):
    def test_the_form_submits_to_the_card(self):
        profile = tempfile.mkdtemp(prefix='page-test-nojs-')
        browser = start_browser(javascript=False, user_data=profile)
        try:
            browser.get(BASE + '/')
            # The initial card is there without any script.
            images = browser.find_elements(By.CSS_SELECTOR, 'img[alt="名片"]')
            self.assertEqual(len(images), 1)
            self.assertTrue(browser.execute_script('return arguments[0].naturalWidth', images[0]) == 273)
            nickname = browser.find_element(By.ID, 'nickname')
            nickname.send_keys(Keys.CONTROL, 'a')
            nickname.send_keys('小明')
            browser.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
            WebDriverWait(browser, TIMEOUT).until(lambda b: '/card.png' in b.current_url)
            url = urllib.parse.urlsplit(browser.current_url)
            self.assertEqual(dict(urllib.parse.parse_qsl(url.query))['nickname'], '小明')
            self.assertEqual(browser.execute_script('return document.images[0].naturalWidth'), 273)
        finally:
            browser.quit()
            shutil.rmtree(profile, ignore_errors=True)


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def main():
    global ARGS, BASE
    parser = argparse.ArgumentParser()
    parser.add_argument('--server')
    parser.add_argument('--base-url')
    parser.add_argument('--samples', required=True)
    parser.add_argument('--axe')
    ARGS, rest = parser.parse_known_args()
    server = None
    if ARGS.server:
        port = free_port()
        BASE = f'http://127.0.0.1:{port}'
        server = subprocess.Popen([ARGS.server, '--listen', f'127.0.0.1:{port}', '--samples', ARGS.samples,
                                   '--threads', '2'], stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                fetch('/healthz')
                break
            except OSError:
                time.sleep(0.05)
    else:
        BASE = ARGS.base_url.rstrip('/')
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False).result
    finally:
        if server:
            server.terminate()
            server.wait(timeout=15)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
