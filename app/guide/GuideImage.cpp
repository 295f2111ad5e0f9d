#include "app/guide/GuideImage.h"

#include "app/guide/GuideContentView.h"
#include "app/guide/GuideModel.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QStyle>
#include <QVBoxLayout>

namespace quellin::GuideImage {

namespace {

// Nobody presses anything in a picture; the model still needs somewhere to send it.
class NoClock final : public Clock {
  public:
    Time now() const override { return {}; }
    double monotonicSeconds() const override { return 0; }
    // The callback is dropped, so nothing the model schedules changes the picture.
    void after(double, std::function<void()>) override {}
    std::unique_ptr<RepeatingTimer> every(double, std::function<void()>) override {
        // Returns an object rather than null, so a caller can hold it like a running timer.
        return std::make_unique<RepeatingTimer>();
    }
};

// One object fills four roles, which is why render() passes it to the model four times.
class NoDesktop final : public Clipboard, public Opener, public Dialogs, public SharePicker {
  public:
    void setText(const std::string&) override {}
    bool openUrl(const std::string&) override { return false; }
    std::optional<std::size_t> ask(const Alert&) override { return std::nullopt; }
    std::optional<std::string> chooseTextFileToSave(const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::size_t> choose(const std::vector<std::string>&) override {
        return std::nullopt;
    }
};

QPalette darkPalette() {
    const QColor window(44, 44, 46);
    const QColor base(30, 30, 31);
    const QColor text(223, 223, 224);
    const QColor button(70, 70, 73);
    const QColor dimmed(128, 128, 130);
    // This constructor derives a full set of roles from the two colours; those not set below keep
    // the derived values.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window.lighter(115));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, button.lighter(140));
    palette.setColor(QPalette::Midlight, button.lighter(120));
    palette.setColor(QPalette::Mid, button.darker(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    // The calls above set a role for all colour groups at once, so the disabled shades have to
    // come after them.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    return palette;
}

} // namespace

QPalette palette(bool dark) {
    return dark ? darkPalette() : QApplication::style()->standardPalette();
}

QImage render(const UnlockGuide& guide, Lang lang, bool dark, int width) {
    // Declaration order matters: locals are destroyed in reverse, so the frame and its views go
    // before the model they refer to, and the model before the clock and desktop.
    NoClock clock;
    NoDesktop desktop;
    GuideModel model(lang, clock, desktop, desktop, desktop, desktop);
    // Set before the view exists, so its first build already shows the guide instead of the
    // checking line.
    model.setGuide(guide);

    QWidget frame;
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    // The view reads its inherited palette while it is being built, so the frame needs the right
    // one before the view is added.
    frame.setPalette(palette(dark));
    frame.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(GuideSizes::padding, GuideSizes::padding, GuideSizes::padding,
                               GuideSizes::padding);
    // The picture's size is set below; a top-level layout would also tell the platform.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(new GuideContentView(model, &frame));
    frame.resize(width, frame.height());
    // Showing the frame polishes and lays out its children, while the attribute above keeps it off
    // the screen.
    frame.show();
    // Text wraps, so the height depends on the width and is asked for only after the width is
    // fixed.
    const int height =
        frame.hasHeightForWidth() ? frame.heightForWidth(width) : frame.sizeHint().height();
    frame.resize(width, height);
    // Applies any pending layout now, since no event loop runs before the grab.
    layout->activate();
    return frame.grab().toImage();
}

std::optional<std::string> writePng(const UnlockGuide& guide, Lang lang, bool dark,
                                    const std::string& path) {
    // Encoding goes to memory first, so a failure there leaves an existing file at the path
    // untouched.
    const QImage image = render(guide, lang, dark);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return "could not encode the picture as PNG";
    }
    QFile file(QString::fromStdString(path));
    // A short write counts as a failure, and the flush brings out errors that buffering would
    // otherwise hide until after success was reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() ||
        !file.flush()) {
        return "cannot write " + path + ": " + file.errorString().toStdString();
    }
    return std::nullopt;
}

} // namespace quellin::GuideImage
