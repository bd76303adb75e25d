/*
 * Exercises TGlgBtn, a button widget with glyph bitmaps, framed rings and caption effects, using
 * Qt Test. Before each test, init builds a new host window. That window holds a line edit, which
 * takes first focus, and the button at (10, 10) with a two-character caption and the lgFind glyph.
 * After each test, cleanup destroys the window and every child in it. Data-driven tests pair a
 * *_data slot that fills named rows with a body that fetches them. Painting checks grab the
 * button, or the host area under it, and compare single pixels, while helper scans find the
 * caption's ink and its tinted copies.
 */
#include "controls/GlgBtn.h"
#include "platform/SysColor.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace SysColor;

namespace {

// Builds the QColor from the QRgb value, which drops the alpha byte, so grabbed pixels compare
// directly with QColor(r, g, b) literals.
QColor px(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

// A palette colour in the same form as px() gives.
QColor rgb(const QColor &c)
{
    // Converting to QRgb and back makes a palette colour compare equal to a pixel read by px(),
    // whatever colour spec or alpha the palette entry carried.
    return QColor(c.rgb());
}

// A strip of n solid cells: red, green, blue, so the drawn cell can be told apart.
QImage cellStrip(int n)
{
    // Entry i is the colour of cell i, so n may be at most 3.
    const QRgb colours[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) };
    // Cells sit side by side, 16 x 16 each: n = 2 gives a 32 x 16 image, red on x 0..15 and green
    // on x 16..31.
    QImage img(16 * n, 16, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                img.setPixel(16 * i + x, y, colours[i]);
    }
    return img;
}

} // namespace

// Every private slot runs as a test function, and init and cleanup run around each one, so btn and
// other point into the window built for the current test.
class TstGlgBtn : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    TGlgBtn *btn = nullptr;
    QLineEdit *other = nullptr;

private slots:
    void init()
    {
        // A new top-level window for every test, so property changes made in one test never carry
        // into the next.
        host = std::make_unique<QWidget>();
        // 300 x 250 leaves room for the button at (10, 10), the box at (10, 100) and the second
        // button that accelerators places at (100, 10).
        host->resize(300, 250);
        // The tests that check positions and ink assume the caption measures 24 x 12 in this 12 px
        // font; another font changes TextLeft and the ink rectangles.
        QFont font(QStringLiteral("AR PL UMing CN"));
        font.setPixelSize(12);
        host->setFont(font);
        // The window's first focus goes to this box, not to the button under test.
        other = new QLineEdit(host.get());
        other->setGeometry(10, 100, 80, 20);
        btn = new TGlgBtn(host.get());
        btn->move(10, 10);
        // With the font above, this caption gives the 24 x 12 text size that
        // captionAndGlyphPositions and the "left" layout row rely on.
        btn->setText(QStringLiteral("搜索"));
        // A built-in kind, so a glyph is present from the start; enumPropertiesByName expects
        // lgFind to read back after a rejected key.
        btn->setKind(lgFind);
        host->show();
        // Grabs and focus checks need a mapped window; without this wait they could run before the
        // window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    // Destroying the window deletes btn and other with it; the pointers are left as they are and
    // reassigned by the next init.
    void cleanup() { host.reset(); }

    void defaults()
    {
        // A parentless button made here, so the values checked come from the constructor alone and
        // not from init's setup.
        TGlgBtn b;
        QCOMPARE(b.size(), QSize(75, 22));
        QCOMPARE(b.ButtonColor(), clWhite);
        // Colours are plain quint32 values, so SysColor constants and literal numbers compare
        // directly.
        QCOMPARE(b.EnterColor(), quint32(14876414));
        QCOMPARE(b.FrameColor(), clSilver);
        QCOMPARE(b.FrameWidth(), 6);
        QCOMPARE(b.GlyphLayout(), lyLeft);
        QCOMPARE(b.Kind(), lgNone);
        // lgNone with no bitmap: the glyph image stays null until a kind or a bitmap is set.
        QVERIFY(b.Glyph().isNull());
        QCOMPARE(b.GlyphsNum(), 2);
        QCOMPARE(b.GlyphSpace(), 2);
        QCOMPARE(b.CornerRadius(), 2);
        QCOMPARE(b.Shape(), shRectangle);
        QCOMPARE(b.TextStyle(), txRaised);
        QCOMPARE(b.TransparentColor(), clWhite);
        QVERIFY(b.ShowFocused());
        QVERIFY(!b.Pressed());
        QVERIFY(!b.MouseInside());
    }

    void clamping_data()
    {
        // Each row gives a property name, the button size to set first, the value written and the
        // value expected back.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        const QSize normal(75, 22);
        // On a 22-pixel-high button the rows expect a floor of 4 and a ceiling of 11, half the
        // height, so 20 reads back 11.
        QTest::newRow("frame 2 -> 4") << "FrameWidth" << normal << 2 << 4;
        QTest::newRow("frame 7 kept") << "FrameWidth" << normal << 7 << 7;
        QTest::newRow("frame 20 -> 11") << "FrameWidth" << normal << 20 << 11;
        // On a 6-pixel-high button the ceiling is 3 and it wins over the floor of 4, so both 2 and
        // 100 read back 3.
        QTest::newRow("frame low on 75x6") << "FrameWidth" << QSize(75, 6) << 2 << 3;
        QTest::newRow("frame high on 75x6") << "FrameWidth" << QSize(75, 6) << 100 << 3;
        // Corner radius reads back at least 2, and 50 on a 75 x 22 button reads back 22, the
        // height.
        QTest::newRow("radius 1 -> 2") << "CornerRadius" << normal << 1 << 2;
        QTest::newRow("radius -9 -> 2") << "CornerRadius" << normal << -9 << 2;
        QTest::newRow("radius 5 kept") << "CornerRadius" << normal << 5 << 5;
        QTest::newRow("radius 50 -> 22") << "CornerRadius" << normal << 50 << 22;
        // The number of glyph cells stays within 1 to 3.
        QTest::newRow("glyphs 0 -> 1") << "GlyphsNum" << normal << 0 << 1;
        QTest::newRow("glyphs 3 kept") << "GlyphsNum" << normal << 3 << 3;
        QTest::newRow("glyphs 5 -> 3") << "GlyphsNum" << normal << 5 << 3;
        // Glyph space has only a floor of 0 among these rows; 9 is kept.
        QTest::newRow("space -3 -> 0") << "GlyphSpace" << normal << -3 << 0;
        QTest::newRow("space 9 kept") << "GlyphSpace" << normal << 9 << 9;
    }

    void clamping()
    {
        QFETCH(QString, property);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(int, expected);
        // The resize comes first because the frame-width bounds depend on the current height.
        btn->resize(size);
        const QByteArray name = property.toLatin1();
        // setProperty returns true only for a declared property that took the value, so a wrong
        // name fails the row instead of creating a dynamic property.
        QVERIFY(btn->setProperty(name, value));
        // Reads back the value as kept after clamping, not the value written.
        QCOMPARE(btn->property(name).toInt(), expected);
    }

    void enumPropertiesByName_data()
    {
        // Rows pass enum keys as strings; known says whether the key belongs to that property's
        // enumeration, and expected is the value read back afterwards.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("expected");
        QTest::newRow("kind") << "Kind"
                              << "lgOk" << true << int(lgOk);
        QTest::newRow("last kind") << "Kind"
                                   << "lgWrite" << true << int(lgWrite);
        QTest::newRow("shape") << "Shape"
                               << "shOval" << true << int(shOval);
        QTest::newRow("text style") << "TextStyle"
                                    << "txShadowed" << true << int(txShadowed);
        QTest::newRow("layout") << "GlyphLayout"
                                << "lyBottom" << true << int(lyBottom);
        // A rejected key leaves the property as it was, so Kind keeps the lgFind set by init.
        QTest::newRow("unknown kind") << "Kind"
                                      << "lgBogus" << false << int(lgFind);
        // A key from a different enumeration is rejected too, and Shape keeps its default
        // shRectangle.
        QTest::newRow("a key of another type") << "Shape"
                                               << "lgOk" << false << int(shRectangle);
    }

    // The painted state is reachable by name, as a window description or a test gives it.
    void enumPropertiesByName()
    {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(bool, known);
        QFETCH(int, expected);
        const QByteArray name = property.toLatin1();
        // For an enum property, QObject::setProperty converts a string by key name and returns
        // false when no key matches.
        QCOMPARE(btn->setProperty(name, key), known);
        QCOMPARE(btn->property(name).toInt(), expected);
        const QMetaProperty meta
            = btn->metaObject()->property(btn->metaObject()->indexOfProperty(name));
        QVERIFY(meta.isEnumType());
        if (known)
            QCOMPARE(QByteArray(meta.enumerator().valueToKey(expected)), key.toLatin1());
        // Setting Kind by name has the same effect on the glyph as setKind: a glyph exists for
        // every kind except lgNone.
        if (property == "Kind")
            QCOMPARE(btn->Glyph().isNull(), expected == lgNone);
    }

    void kindAndGlyph()
    {
        btn->setKind(lgOk);
        // A built-in kind loads a 32 x 16 strip, two 16 x 16 cells.
        QCOMPARE(btn->Glyph().size(), QSize(32, 16));
        QImage own(16, 16, QImage::Format_RGB32);
        own.fill(qRgb(1, 2, 3));
        btn->setGlyph(own);
        // Assigning a bitmap directly turns the kind back to lgNone.
        QCOMPARE(btn->Kind(), lgNone);
        QCOMPARE(btn->Glyph().pixel(5, 5), qRgb(1, 2, 3));
        // Changing the caller's bitmap afterwards leaves the button's copy alone.
        own.fill(qRgb(9, 9, 9));
        QCOMPARE(btn->Glyph().pixel(5, 5), qRgb(1, 2, 3));
        // lgNone is the current value: nothing happens, the assigned bitmap stays.
        btn->setKind(lgNone);
        QVERIFY(!btn->Glyph().isNull());
        // A real change to lgNone empties the glyph.
        btn->setKind(lgOk);
        btn->setKind(lgNone);
        QVERIFY(btn->Glyph().isNull());
        // Assigning nothing empties it too.
        btn->setKind(lgUp);
        btn->setGlyph(QImage());
        QVERIFY(btn->Glyph().isNull());
        QCOMPARE(btn->Kind(), lgNone);
    }

    void transparentColorFromGlyph()
    {
        // An all-white bitmap whose only other pixel is the bottom-left one, so the sampled colour
        // can be recognised.
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(qRgb(255, 255, 255));
        img.setPixel(0, 15, qRgb(10, 20, 30));
        // Another colour than clNone stays.
        btn->setTransparentColor(clAqua);
        btn->setGlyph(img);
        QCOMPARE(btn->TransparentColor(), clAqua);
        // clNone takes the bottom-left pixel, as 0x00BBGGRR.
        btn->setTransparentColor(clNone);
        btn->setGlyph(img);
        // 0x001E140A holds blue 0x1E = 30, green 0x14 = 20 and red 0x0A = 10, the pixel set at (0,
        // 15).
        QCOMPARE(btn->TransparentColor(), quint32(0x001E140A));
        // Loading a kind leaves it alone.
        btn->setKind(lgOk);
        // Loading a kind's bitmap does not sample its corner again.
        QCOMPARE(btn->TransparentColor(), quint32(0x001E140A));
    }

    void builtInBitmaps_data()
    {
        QTest::addColumn<int>("kind");
        // One row for each TKind key except lgNone, named after the key, so every kind is covered
        // without listing them by hand.
        const QMetaEnum kinds = QMetaEnum::fromType<TKind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            if (kinds.value(i) != lgNone)
                QTest::newRow(kinds.key(i)) << kinds.value(i);
        }
    }

    void builtInBitmaps()
    {
        QFETCH(int, kind);
        // Static, so the bitmap for a kind is checked without any button.
        const QImage img = TGlgBtn::kindBitmap(TKind(kind));
        QCOMPARE(img.size(), QSize(32, 16));
        // Background pure white, the normal cell has a picture, the pale cell differs from it
        // and is lighter on the whole.
        QCOMPARE(img.pixel(0, 15), qRgb(255, 255, 255));
        int inked = 0, normalSum = 0, paleSum = 0, differ = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // a comes from the left (normal) cell and b from the same spot in the right (pale)
                // cell.
                const QRgb a = img.pixel(x, y), b = img.pixel(x + 16, y);
                inked += a != qRgb(255, 255, 255);
                differ += a != b;
                normalSum += qGray(a);
                paleSum += qGray(b);
            }
        }
        // At least 12 of the 256 normal-cell pixels must be inked and at least 12 must differ
        // between the cells; a higher summed grey means the pale cell is lighter.
        QVERIFY(inked >= 12);
        QVERIFY(differ >= 12);
        QVERIFY(paleSum > normalSum);
    }

    void bitmapFilesAreIndexed()
    {
        // The resources are 8-bit indexed BMP files of 32 x 16 with a full colour table.
        QFile f(QStringLiteral(":/glyphs/GOK.bmp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 14 bytes of file header, 40 of info header, 256 four-byte colour-table entries and 32 x
        // 16 one-byte pixels, whose 32-byte rows need no padding.
        QCOMPARE(bytes.size(), 14 + 40 + 1024 + 512);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QImage img;
        QVERIFY(img.loadFromData(bytes, "BMP"));
        // Indexed8 confirms that the 8-bit palette form is what loading yields.
        QCOMPARE(img.format(), QImage::Format_Indexed8);
    }

    void mouse_data()
    {
        // Row columns: the button used, press and release points in widget coordinates, whether
        // Pressed() holds while down, the expected clicked count, and the focus after the press.
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("pressedWhileHeld");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("focused");
        QTest::newRow("left inside")
            << int(Qt::LeftButton) << QPoint(30, 10) << QPoint(40, 12) << true << 1 << true;
        // Releasing at x 120, off the 75-pixel-wide button, gives no click, while the pressed look
        // lasts as long as the button is held.
        QTest::newRow("left drag off")
            << int(Qt::LeftButton) << QPoint(30, 10) << QPoint(120, 12) << true << 0 << true;
        // The right button gives no pressed look, no focus and no click; mouseDown still fires.
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(30, 10) << QPoint(30, 10) << false
                               << 0 << false;
        // The middle button presses and focuses but never clicks, which later tests use to reach
        // the pressed state without a click.
        QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(30, 10) << QPoint(30, 10) << true
                                << 0 << true;
        // The corner of an oval is outside the shape: no pressed look, but the rectangle
        // clicks.
        QTest::newRow("left oval corner")
            << int(Qt::LeftButton) << QPoint(2, 1) << QPoint(2, 1) << false << 1 << true;
    }

    void mouse()
    {
        QFETCH(int, button);
        QFETCH(QPoint, pressAt);
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, pressedWhileHeld);
        QFETCH(int, clicks);
        QFETCH(bool, focused);
        // Only the oval-corner row presses at (2, 1), so the shape is chosen from the press point.
        btn->setShape(pressAt == QPoint(2, 1) ? shOval : shRectangle);
        QSignalSpy clicked(btn, &TGlgBtn::clicked);
        QSignalSpy down(btn, &TGlgBtn::mouseDown);
        const auto b = Qt::MouseButton(button);
        QTest::mousePress(btn, b, {}, pressAt);
        // mouseDown fires once on every row, including the right button.
        QCOMPARE(down.count(), 1);
        QCOMPARE(btn->Pressed(), pressedWhileHeld);
        // init gave focus to the box, so any focus here comes from the press itself.
        QCOMPARE(btn->hasFocus(), focused);
        if (releaseAt != pressAt) {
            QTest::mouseMove(btn, releaseAt);
            QCOMPARE(btn->Pressed(), pressedWhileHeld); // the look stays while held
        }
        QTest::mouseRelease(btn, b, {}, releaseAt);
        QCOMPARE(clicked.count(), clicks);
        // No row leaves the button pressed after release.
        QVERIFY(!btn->Pressed());
    }

    void doubleClickClicksTwice()
    {
        QSignalSpy clicked(btn, &TGlgBtn::clicked);
        // The window system's order: press, release, double-click, release.
        QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(30, 10));
        // QTest::mouseDClick sends only the double-click event, so the test sends the release
        // after it itself, the way a real double click arrives.
        QTest::mouseDClick(btn, Qt::LeftButton, {}, QPoint(30, 10)); // the double-click alone
        // The double-click event acts as a new press.
        QVERIFY(btn->Pressed());
        QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(30, 10));
        // One click comes from mouseClick and one from the release after the double-click.
        QCOMPARE(clicked.count(), 2);
        QVERIFY(!btn->Pressed());
    }

    void commandMayDeleteTheButton()
    {
        // A command that closes its window may take the button with it while the release
        // is still being handled.
        QPointer<TGlgBtn> guard(btn);
        // The slot deletes the button inside the clicked signal, while the release event is still
        // being handled.
        connect(btn, &TGlgBtn::clicked, this, [this] { delete btn; });
        QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(30, 10));
        QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(guard.isNull());
        // Cleared so nothing later in this test follows a dangling pointer; init assigns a new
        // button for the next test.
        btn = nullptr;
    }

    void keyboard_data()
    {
        // Row columns: the caption, the key, its modifiers, whether the button is enabled, and the
        // clicks expected.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("enter") << "搜索" << int(Qt::Key_Return) << 0 << true << 1;
        QTest::newRow("keypad enter") << "搜索" << int(Qt::Key_Enter) << 0 << true << 1;
        // A Space press and release gives no click, unlike Return and keypad Enter.
        QTest::newRow("space") << "搜索" << int(Qt::Key_Space) << 0 << true << 0;
        QTest::newRow("enter disabled") << "搜索" << int(Qt::Key_Return) << 0 << false << 0;
        // Alt plus the letter after & clicks; the lower-case caption row shows the match ignores
        // case.
        QTest::newRow("accel") << "&Search" << int(Qt::Key_S) << int(Qt::AltModifier) << true << 1;
        QTest::newRow("accel lower")
            << "&search" << int(Qt::Key_S) << int(Qt::AltModifier) << true << 1;
        QTest::newRow("accel other")
            << "&Search" << int(Qt::Key_E) << int(Qt::AltModifier) << true << 0;
        QTest::newRow("accel disabled")
            << "&Search" << int(Qt::Key_S) << int(Qt::AltModifier) << false << 0;
    }

    void keyboard()
    {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        btn->setText(caption);
        // Key events only reach a widget in the active window, so the test waits for activation
        // before giving focus.
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        btn->setFocus();
        btn->setEnabled(enabled);
        QSignalSpy clicked(btn, &TGlgBtn::clicked);
        // A disabled button may lose focus, so the key goes to whatever holds focus, or to the
        // window when nothing does.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : host.get();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
        QVERIFY(!btn->Pressed());
    }

    void accelerators_data()
    {
        QTest::addColumn<QString>("focus"); // "box", "other button" or "button"
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        const int alt = int(Qt::AltModifier);
        const int shift = int(Qt::ShiftModifier);
        const int ctrl = int(Qt::ControlModifier);
        // The same rows repeat with focus on the box, on the second button, and on the button
        // under test.
        for (const char *focus : { "box", "other button", "button" }) {
            // onButton is true for both button focuses; only the box consumes plain letters.
            const bool onButton = QByteArray(focus) != "box";
            // Alt+P and Alt+Shift+P click the &print button wherever focus is.
            QTest::addRow("%s: Alt+P", focus) << focus << int(Qt::Key_P) << alt << true << 1;
            QTest::addRow("%s: Alt+Shift+P", focus)
                << focus << int(Qt::Key_P) << (alt | shift) << true << 1;
            // A box takes the letter as typed text; a button offers it to the window.
            QTest::addRow("%s: P", focus) << focus << int(Qt::Key_P) << 0 << true << int(onButton);
            QTest::addRow("%s: Shift+P", focus)
                << focus << int(Qt::Key_P) << shift << true << int(onButton);
            // No combination with Ctrl clicks.
            QTest::addRow("%s: Ctrl+P", focus) << focus << int(Qt::Key_P) << ctrl << true << 0;
            QTest::addRow("%s: Ctrl+Alt+P", focus)
                << focus << int(Qt::Key_P) << (ctrl | alt) << true << 0;
            // No caption has R as its accelerator, so neither R nor Alt+R clicks.
            QTest::addRow("%s: Alt+R", focus) << focus << int(Qt::Key_R) << alt << true << 0;
            QTest::addRow("%s: R", focus) << focus << int(Qt::Key_R) << 0 << true << 0;
            // A disabled button answers neither its accelerator nor a plain letter.
            QTest::addRow("%s: Alt+P, disabled", focus)
                << focus << int(Qt::Key_P) << alt << false << 0;
            QTest::addRow("%s: P, disabled", focus) << focus << int(Qt::Key_P) << 0 << false << 0;
        }
    }

    // "&Print" on the button under test; another button "Save" and the box "other"
    // stand in the same window.
    void accelerators()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        // Built per row as a second accelerator owner; it dies with the host at cleanup.
        auto *save = new TGlgBtn(host.get());
        save->move(100, 10);
        save->setText(QStringLiteral("&Save"));
        save->show();
        // A lower-case p in the caption, while the rows press Key_P, checks once more that the
        // match ignores case.
        btn->setText(QStringLiteral("&print"));
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        // Maps the row's focus name onto one of the three widgets.
        QWidget *target = focus == "box" ? static_cast<QWidget *>(other)
            : focus == "button"          ? static_cast<QWidget *>(btn)
                                         : static_cast<QWidget *>(save);
        target->setFocus();
        QVERIFY(target->hasFocus());
        btn->setEnabled(enabled);
        // Emptied so the typed-text check below sees only this row's key.
        other->clear();
        QSignalSpy clicked(btn, &TGlgBtn::clicked);
        QSignalSpy saved(save, &TGlgBtn::clicked);
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
        // The Save button's accelerator is S, which no row presses, so P must never click it.
        QCOMPARE(saved.count(), 0);
        if (focus == "box" && modifiers == 0)
            QCOMPARE(other->text(), QString(QChar(key)).toLower());
    }

    void layout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("gw");
        QTest::addColumn<int>("gh");
        QTest::addColumn<int>("tw");
        QTest::addColumn<int>("th");
        QTest::addColumn<QList<int>>("expected"); // glyph left, top, text left, top
        // A 75 x 22 button, glyph space 2.
        QTest::newRow("left") << int(lyLeft) << 16 << 16 << 24 << 12 << QList<int> { 16, 3, 34, 5 };
        // The space still counts when there is no glyph: (75 - 26) / 2 = 24, the text at 24 + 0 +
        // 2 = 26, and the glyph top at 22 / 2 = 11.
        QTest::newRow("left no glyph")
            << int(lyLeft) << 0 << 0 << 24 << 12 << QList<int> { 24, 11, 26, 5 };
        // 16 + 2 + 70 = 88 is wider than 75, so the glyph is held at 0 instead of going negative,
        // and the text follows at 18.
        QTest::newRow("left too wide")
            << int(lyLeft) << 16 << 16 << 70 << 12 << QList<int> { 0, 3, 18, 5 };
        // The left layout mirrored: the glyph at 75 - 16 - 16 = 43 and the text at 43 - 2 - 24 =
        // 17.
        QTest::newRow("right") << int(lyRight) << 16 << 16 << 24 << 12
                               << QList<int> { 43, 3, 17, 5 };
        // Vertically 16 + 2 + 12 = 30 exceeds 22, so the glyph top is held at 0 and the text sits
        // at 0 + 16 + 2 = 18; horizontally (75 - 16) / 2 = 29 and (75 - 24) / 2 = 25.
        QTest::newRow("top") << int(lyTop) << 16 << 16 << 24 << 12 << QList<int> { 29, 0, 25, 18 };
        // The top layout mirrored: the glyph top is 22 - 0 - 16 = 6 and the text top 6 - 2 - 12 =
        // -8, above the button.
        QTest::newRow("bottom") << int(lyBottom) << 16 << 16 << 24 << 12
                                << QList<int> { 29, 6, 25, -8 };
        // Each part is centred on its own: (75 - 16) / 2 = 29, (22 - 16) / 2 = 3, (75 - 24) / 2 =
        // 25, (22 - 12) / 2 = 5.
        QTest::newRow("center") << int(lyCenter) << 16 << 16 << 24 << 12
                                << QList<int> { 29, 3, 25, 5 };
        // Text wider than the button: the caption goes negative, halves truncate to zero.
        QTest::newRow("center wide text")
            << int(lyCenter) << 16 << 16 << 80 << 25 << QList<int> { 29, 3, -2, -1 };
    }

    void layout()
    {
        QFETCH(int, layout);
        QFETCH(int, gw);
        QFETCH(int, gh);
        QFETCH(int, tw);
        QFETCH(int, th);
        QFETCH(QList<int>, expected);
        const TGlgBtn::Layout l
            = TGlgBtn::computeLayout(TBmpLayout(layout), 75, 22, gw, gh, 2, tw, th);
        QCOMPARE((QList<int> { l.glyphLeft, l.glyphTop, l.textLeft, l.textTop }), expected);
    }

    void rings_data()
    {
        // The six frame-ring colours from outermost to innermost on a released button, without and
        // with the pointer over it.
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QList<QColor>>("rings");
        QTest::newRow("normal") << false
                                << QList<QColor> { QColor(192, 192, 192), QColor(227, 227, 227),
                                       QColor(239, 239, 239), QColor(247, 247, 247),
                                       QColor(251, 251, 251), QColor(254, 254, 254) };
        QTest::newRow("hover") << true
                               << QList<QColor> { QColor(192, 192, 192), QColor(226, 226, 211),
                                      QColor(238, 238, 217), QColor(246, 246, 221),
                                      QColor(250, 250, 224), QColor(253, 253, 226) };
    }

    void rings()
    {
        QFETCH(bool, hover);
        QFETCH(QList<QColor>, rings);
        // lgOk's glyph is placed at (16, 3) by the left layout for the 24 x 12 caption.
        btn->setKind(lgOk);
        if (hover) {
            // A synthetic enter event sets MouseInside without moving the real cursor.
            QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
            QCoreApplication::sendEvent(btn, &enter);
            QVERIFY(btn->MouseInside());
        }
        const QImage img = btn->grab().toImage();
        const QColor face = hover ? QColor(254, 254, 226) : QColor(255, 255, 255);
        // Ring i is framed i + 1 pixels in from the left edge and from the top.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(px(img, i + 1, 11), rings[i]);
            // Column 66 lies beyond the glyph and the caption, so going down it meets only ring
            // colours.
            QCOMPARE(px(img, 66, i + 1), rings[i]);
        }
        // Column 7 is past the six rings, so it shows the face colour.
        QCOMPARE(px(img, 7, 11), face);
        // The glyph's white background comes out in the innermost ring colour.
        QCOMPARE(btn->GlyphLeft(), 16);
        QCOMPARE(btn->GlyphTop(), 3);
        // (16, 3) and (31, 18) are the glyph cell's opposite corners, 15 pixels apart each way.
        QCOMPARE(px(img, 16, 3), rings[5]);
        QCOMPARE(px(img, 31, 18), rings[5]);
        // The outline is the shadow colour all round when released.
        const QColor shadow = rgb(btn->palette().color(QPalette::Dark));
        QCOMPARE(px(img, 0, 11), shadow);
        QCOMPARE(px(img, 74, 11), shadow);
        QCOMPARE(px(img, 40, 21), shadow);
        // Pointer leaves: back to the plain face.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(btn, &leave);
        // Only the MouseInside flag is checked after the leave event.
        QVERIFY(!btn->MouseInside());
    }

    void shapedRings_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("hover");
        // Each round shape is tested plain and with the pointer over it, since hovering changes
        // the ring and face colours.
        QTest::newRow("capsule") << int(shCapsule) << false;
        QTest::newRow("capsule hover") << int(shCapsule) << true;
        QTest::newRow("oval") << int(shOval) << false;
        QTest::newRow("oval hover") << int(shOval) << true;
    }

    // Ring i of a round shape lies on (i + 1, i + 1, W - i, H - i): its topmost pixels
    // sit in the middle column at row i + 1 and its leftmost ones in the middle rows
    // at column i + 1, whatever the curve does in between.
    void shapedRings()
    {
        QFETCH(int, shape);
        QFETCH(bool, hover);
        // A strong green background, so any pixel outside the shape can be told apart from rings
        // and face.
        const QColor background(10, 200, 10);
        // Makes the host fill itself with its Window colour, the green set just below.
        host->setAutoFillBackground(true);
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, background);
        host->setPalette(pal);
        // No glyph and no caption, so the middle column and middle row show only rings and face.
        btn->setKind(lgNone);
        btn->setText(QString());
        btn->setShape(TShape(shape));
        if (hover) {
            // (37, 11) is the centre of the 75 x 22 button.
            QEnterEvent enter(QPointF(37, 11), QPointF(47, 21), QPointF(47, 21));
            QCoreApplication::sendEvent(btn, &enter);
        }
        const QList<QColor> rings = hover
            ? QList<QColor> { QColor(192, 192, 192), QColor(226, 226, 211), QColor(238, 238, 217),
                  QColor(246, 246, 221), QColor(250, 250, 224), QColor(253, 253, 226) }
            : QList<QColor> { QColor(192, 192, 192), QColor(227, 227, 227), QColor(239, 239, 239),
                  QColor(247, 247, 247), QColor(251, 251, 251), QColor(254, 254, 254) };
        const QColor face = hover ? QColor(254, 254, 226) : QColor(255, 255, 255);
        // Grabbing the host instead of the button captures what shows through outside the shape.
        const QImage img = host->grab(QRect(btn->pos(), btn->size())).toImage();
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(px(img, 37, i + 1), rings[i]);
            QCOMPARE(px(img, i + 1, 11), rings[i]);
        }
        // Row 7 of the middle column is past the six rings, and row 11 is the centre.
        QCOMPARE(px(img, 37, 7), face);
        QCOMPARE(px(img, 37, 11), face);
        // Both shapes are round at the ends: a point two pixels in from a corner is
        // outside (a capsule end has radius 11, so is (2, 2) from its centre (11, 11)
        // more than 12 pixels away), and so are the far corners.
        for (const QPoint &corner : { QPoint(0, 0), QPoint(2, 2), QPoint(72, 2), QPoint(2, 19),
                 QPoint(72, 19), QPoint(74, 21) })
            QCOMPARE(px(img, corner.x(), corner.y()), background);
        // A rectangle with the smallest corner radius fills the same point with a ring.
        btn->setShape(shRectangle);
        // A new grab after the shape change.
        const QImage rect = host->grab(QRect(btn->pos(), btn->size())).toImage();
        QVERIFY(px(rect, 2, 2) != background);
    }

    void captionEffects_data()
    {
        // Row columns: the text style, the state, the copy's offset from the caption, the copy's
        // colour, and the caption's own colour.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QPoint>("offset"); // of the effect copy from the caption itself
        QTest::addColumn<QColor>("effect");
        QTest::addColumn<QColor>("main");
        // Distinct colours that captionEffects puts into the palette, so each drawn colour tells
        // which role painted it.
        const QColor highlight(0, 200, 0), shadow(200, 0, 200), face(0, 0, 200), text(0, 0, 0);
        const QPoint none(0, 0);
        for (const QString &state : { QStringLiteral("normal"), QStringLiteral("pressed") }) {
            const QByteArray s = state.toLatin1();
            // txNone draws no copy; an invalid QColor marks that.
            QTest::newRow(s + " none") << int(txNone) << state << none << QColor() << text;
            QTest::newRow(s + " lowered")
                << int(txLowered) << state << QPoint(1, 1) << highlight << text;
            QTest::newRow(s + " raised")
                << int(txRaised) << state << QPoint(-1, -1) << highlight << text;
            QTest::newRow(s + " shadowed")
                << int(txShadowed) << state << QPoint(2, 2) << shadow << text;
        }
        const QString disabled = QStringLiteral("disabled");
        // Disabled captions are expected in the shadow colour, except with txShadowed, where the
        // caption takes the face colour and the copy keeps the shadow colour.
        QTest::newRow("disabled none") << int(txNone) << disabled << none << QColor() << shadow;
        QTest::newRow("disabled lowered")
            << int(txLowered) << disabled << QPoint(1, 1) << highlight << shadow;
        QTest::newRow("disabled raised")
            << int(txRaised) << disabled << QPoint(-1, -1) << highlight << shadow;
        QTest::newRow("disabled shadowed")
            << int(txShadowed) << disabled << QPoint(2, 2) << shadow << face;
    }

    // The caption and its effect copy, told apart by distinct system colours: the
    // caption moves by one pixel while pressed, the copy keeps its offset from it.
    void captionEffects()
    {
        QFETCH(int, style);
        QFETCH(QString, state);
        QFETCH(QPoint, offset);
        QFETCH(QColor, effect);
        QFETCH(QColor, main);
        QPalette pal = btn->palette();
        pal.setColor(QPalette::Light, QColor(0, 200, 0)); // button highlight
        pal.setColor(QPalette::Dark, QColor(200, 0, 200)); // button shadow
        pal.setColor(QPalette::Button, QColor(0, 0, 200)); // button face
        pal.setColor(QPalette::ButtonText, QColor(0, 0, 0));
        btn->setPalette(pal);
        btn->setKind(lgNone);
        // Focus marks are off so neither a red outline nor a focus rectangle adds colours to the
        // scanned area.
        btn->setShowFocused(false);
        btn->setTextStyle(txNone);
        // A first grab with no effect gives the plain caption box that every row is measured
        // against.
        QImage img = btn->grab().toImage();
        // Between the outlines, around the caption.
        const QRect area(btn->TextLeft() - 4, 2, btn->width() - btn->TextLeft(), btn->height() - 4);
        const QRect plain = colourRect(img, area, QColor(0, 0, 0));
        QVERIFY(plain.width() > 10);

        btn->setTextStyle(TTextStyle(style));
        if (state == QLatin1String("pressed"))
            QTest::mousePress(btn, Qt::MiddleButton, {}, QPoint(30, 10));
        if (state == QLatin1String("disabled"))
            btn->setEnabled(false);
        img = btn->grab().toImage();
        const QRect caption = colourRect(img, area, main);
        // While pressed, the caption moves one pixel down and right.
        const int shift = state == QLatin1String("pressed") ? 1 : 0;
        const QPoint moved(shift, shift);
        if (!effect.isValid()) {
            // With no effect only the caption shows, moved by the press, and no highlight- or
            // shadow-coloured pixels appear unless that colour is the caption's own.
            QCOMPARE(caption, plain.translated(moved));
            for (const QColor &c : { QColor(0, 200, 0), QColor(200, 0, 200) }) {
                if (c != main)
                    QVERIFY(colourRect(img, area, c).isNull());
            }
        } else {
            // The caption covers the copy where they overlap (its blended edges may
            // take the copy's tint there): compare the sides where each stands alone.
            const QRect copy = colourRect(img, area, effect);
            QVERIFY(!copy.isNull());
            // A positive offset puts the copy below and right, so the caption's top-left and the
            // copy's bottom-right stand alone; a negative offset reverses this.
            if (offset.x() > 0) {
                QCOMPARE(caption.topLeft(), plain.topLeft() + moved);
                QCOMPARE(copy.bottomRight(), plain.bottomRight() + moved + offset);
            } else {
                QCOMPARE(caption.bottomRight(), plain.bottomRight() + moved);
                QCOMPARE(copy.topLeft(), plain.topLeft() + moved + offset);
            }
        }
        // Releases the held middle button, which gives no click.
        if (shift)
            QTest::mouseRelease(btn, Qt::MiddleButton, {}, QPoint(30, 10));
    }

    void frameWidthFiveDrawsSixRings()
    {
        btn->setFrameWidth(5);
        const QImage img = btn->grab().toImage();
        // At width 5, x 6 still shows the innermost ring colour and x 7 the face, as with the
        // default width of 6.
        QCOMPARE(px(img, 6, 11), QColor(254, 254, 254));
        QCOMPARE(px(img, 7, 11), QColor(255, 255, 255));
    }

    void captionAndGlyphPositions()
    {
        // "搜索" in the 12 px Ming font is 24 x 12, the example of the layout rules.
        QImage marker(16, 16, QImage::Format_RGB32);
        marker.fill(qRgb(255, 255, 255));
        // A single red pixel at the bitmap's top-left marks where the glyph is drawn.
        marker.setPixel(0, 0, qRgb(255, 0, 0));
        // One cell, so the whole 16 x 16 bitmap is the drawn cell.
        btn->setGlyphsNum(1);
        btn->setGlyph(marker);
        QImage img = btn->grab().toImage();
        QCOMPARE(
            (QList<int> { btn->GlyphLeft(), btn->GlyphTop(), btn->TextLeft(), btn->TextTop() }),
            (QList<int> { 16, 3, 34, 5 }));
        QCOMPARE(px(img, 16, 3), QColor(255, 0, 0));
        // Ink box of the caption within columns 34..59 and rows 4..18.
        const QRect ink = inkRect(img, QRect(34, 4, 26, 15));

        btn->setShowFocused(false); // the focus would turn the outline red
        QTest::mousePress(btn, Qt::MiddleButton, {}, QPoint(30, 10));
        QVERIFY(btn->Pressed());
        img = btn->grab().toImage();
        // The marker moves from (16, 3) to (17, 4), one pixel down and right.
        QCOMPARE(px(img, 17, 4), QColor(255, 0, 0));
        QCOMPARE(px(img, 16, 3), QColor(239, 239, 239)); // ring 2 shows where the glyph was
        // The whole caption ink shifts by the same one pixel.
        QCOMPARE(inkRect(img, QRect(34, 4, 26, 15)), ink.translated(1, 1));
        // Pressed: black above and left, highlight below and right.
        QCOMPARE(px(img, 0, 11), QColor(0, 0, 0));
        QCOMPARE(px(img, 74, 11), rgb(btn->palette().color(QPalette::Light)));
        QTest::mouseRelease(btn, Qt::MiddleButton, {}, QPoint(30, 10));
    }

    void cellChoice_data()
    {
        // Row columns: the number of cells, the enabled and pressed states, and the colour of the
        // cell expected to be drawn.
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QColor>("expected");
        const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
        // With one cell, that cell is drawn in every state.
        QTest::newRow("1 enabled") << 1 << true << false << red;
        QTest::newRow("1 disabled") << 1 << false << false << red;
        // A disabled button takes the second cell when there is one.
        QTest::newRow("2 disabled") << 2 << false << false << green;
        QTest::newRow("3 disabled") << 3 << false << false << green;
        // Pressed takes the first cell when there are two, and the third when there are three.
        QTest::newRow("2 pressed") << 2 << true << true << red;
        QTest::newRow("3 pressed") << 3 << true << true << blue;
    }

    void cellChoice()
    {
        QFETCH(int, cells);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(QColor, expected);
        btn->setGlyphsNum(cells);
        // cellStrip colours the cells red, green and blue, so the drawn colour names the cell.
        btn->setGlyph(cellStrip(cells));
        if (pressed)
            QTest::mousePress(btn, Qt::MiddleButton, {}, QPoint(30, 10));
        btn->setEnabled(enabled);
        const QImage img = btn->grab().toImage();
        // Each strip is 16 pixels per cell, so the cell width is 16 on every row.
        QCOMPARE(btn->GlyphCellWidth(), 16);
        const int shift = pressed ? 1 : 0;
        // Whole cell, shifted by one while pressed.
        QCOMPARE(px(img, btn->GlyphLeft() + shift, btn->GlyphTop() + shift), expected);
        // The cell's bottom-right pixel too, so the whole 16 x 16 cell is the expected one.
        QCOMPARE(px(img, btn->GlyphLeft() + 15 + shift, btn->GlyphTop() + 15 + shift), expected);
        if (pressed)
            QTest::mouseRelease(btn, Qt::MiddleButton, {}, QPoint(30, 10));
    }

    void disabledCaption()
    {
        const QColor text = btn->palette().color(QPalette::ButtonText);
        const QColor shadow = rgb(btn->palette().color(QPalette::Dark));
        QImage img = btn->grab().toImage();
        // Enabled, more than 10 pixels are exactly the button-text colour.
        QVERIFY(countColour(img, text) > 10);
        btn->setEnabled(false);
        img = btn->grab().toImage();
        // Disabled, not one pixel keeps that colour.
        QCOMPARE(countColour(img, text), 0);
        // The caption itself (and its shadowy outline) in the shadow colour.
        QVERIFY(countColour(img, shadow) > 10 + countColour(img, shadow, QRect(0, 0, 75, 2)));
    }

    void focusMarks_data()
    {
        QTest::addColumn<bool>("showFocused");
        QTest::newRow("shown") << true;
        QTest::newRow("not shown") << false;
    }

    void focusMarks()
    {
        QFETCH(bool, showFocused);
        btn->setShowFocused(showFocused);
        // Focus only takes effect in the active window, so the test waits for activation first.
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        btn->setFocus();
        QVERIFY(btn->hasFocus());
        const QImage img = btn->grab().toImage();
        // With ShowFocused the focused outline is red; without it the outline stays the shadow
        // colour.
        const QColor outline
            = showFocused ? QColor(255, 0, 0) : rgb(btn->palette().color(QPalette::Dark));
        QCOMPARE(px(img, 0, 11), outline);
        QCOMPARE(px(img, 74, 11), outline);
        // (40, 0) checks the top edge as well as both sides.
        QCOMPARE(px(img, 40, 0), outline);
        // Focus rectangle on (2, 2, W-2, H-2): every other pixel inverted; the ring at (2, 2)
        // is 227 grey, inverted 28.
        const QColor corner = px(img, 2, 2);
        if (showFocused) {
            QCOMPARE(corner, QColor(28, 28, 28));
            QCOMPARE(px(img, 3, 2), QColor(227, 227, 227));
            // Inversion follows the parity of x + y: (2, 2) and (71, 19) have even sums and are
            // inverted, while (3, 2) and (72, 19) are odd and left as they are.
            QCOMPARE(px(img, 71, 19), QColor(28, 28, 28));
            QCOMPARE(px(img, 72, 19), QColor(227, 227, 227));
        } else {
            // Without ShowFocused no pixel of the rectangle is inverted.
            QCOMPARE(corner, QColor(227, 227, 227));
        }
    }

    void focusFromMouseOnlyWithShowFocused()
    {
        btn->setShowFocused(false);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        // A click with ShowFocused off leaves focus where it was, on the box.
        QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(!btn->hasFocus());
        btn->setShowFocused(true);
        // With ShowFocused on, the same click moves focus to the button.
        QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(btn->hasFocus());
    }

    void sizeLimitAfterPaint()
    {
        btn->resize(250, 200);
        // resize itself applies no limit.
        QCOMPARE(btn->size(), QSize(250, 200));
        btn->grab();
        // After painting, the size is held to at most 200 wide and 188 high.
        QCOMPARE(btn->size(), QSize(200, 188));
        btn->resize(150, 300);
        btn->grab();
        // A width under 200 is kept; the height is held at 188 again.
        QCOMPARE(btn->size(), QSize(150, 188));
    }

    void ovalCornersUntouched()
    {
        // A green window behind the button, so pixels outside the oval can be recognised.
        host->setAutoFillBackground(true);
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, QColor(10, 200, 10));
        host->setPalette(pal);
        btn->setShape(shOval);
        const QImage img = host->grab(QRect(btn->pos(), btn->size())).toImage();
        // Both far corners keep the window colour, while the top middle pixel is the outline in
        // the shadow colour.
        QCOMPARE(px(img, 0, 0), QColor(10, 200, 10));
        QCOMPARE(px(img, 74, 21), QColor(10, 200, 10));
        QCOMPARE(px(img, 37, 0), rgb(btn->palette().color(QPalette::Dark)));
    }

private:
    // Returns the bounding box of the pixels in area whose grey is below 100, or an empty QRect
    // when none are.
    static QRect inkRect(const QImage &img, const QRect &area)
    {
        // Pixels of the caption that are darker than the face and rings.
        QRect r;
        // QRect's bottom() and right() are inclusive, so the loops cover every pixel of area.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    r |= QRect(x, y, 1, 1);
        return r;
    }

    // Bounding rectangle of the pixels of a caption drawn in c on a light face. The
    // text is antialiased, so a pixel counts by its tint: grey and darker than the
    // rings for black, else the channels that are on in c clearly above the others;
    // both at the same coverage (a fifth of the full colour).
    static QRect colourRect(const QImage &img, const QRect &area, const QColor &c)
    {
        QRect r;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = px(img, x, y);
                const int ch[3] = { p.red(), p.green(), p.blue() };
                const int want[3] = { c.red(), c.green(), c.blue() };
                bool hit;
                // For black, a channel spread under 30 keeps tinted pixels out, and grey under
                // 204, which is 255 - 51, requires a fifth of full coverage.
                if (c == QColor(0, 0, 0)) {
                    hit = std::max({ ch[0], ch[1], ch[2] }) - std::min({ ch[0], ch[1], ch[2] }) < 30
                        && qGray(p.rgb()) < 204;
                } else {
                    int onMin = 255, offMax = 0;
                    for (int i = 0; i < 3; ++i) {
                        // Channels above 100 in c count as on. For (200, 0, 200), red and blue are
                        // on and green off, and a pixel hits when its weaker of red and blue
                        // exceeds green by more than 40.
                        if (want[i] > 100)
                            onMin = std::min(onMin, ch[i]);
                        else
                            offMax = std::max(offMax, ch[i]);
                    }
                    hit = onMin - offMax > 40;
                }
                if (hit)
                    r |= QRect(x, y, 1, 1);
            }
        return r;
    }

    static int countColour(const QImage &img, const QColor &c, QRect area = {})
    {
        // A null area means the whole image.
        if (area.isNull())
            area = img.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixel(x, y) == c.rgb();
        return n;
    }
};

// QTEST_MAIN creates the QApplication that widgets need and runs every private slot of TstGlgBtn.
QTEST_MAIN(TstGlgBtn)
#include "tst_glgbtn.moc"
