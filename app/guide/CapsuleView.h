#pragma once

#include "app/guide/GuideLook.h"

#include <QWidget>

namespace quellin {

/// A capsule filled with a tone at some opacity: a status badge with its caption, or,
/// without a caption, one bar of the progress row.
class CapsuleView final : public QWidget {
    Q_OBJECT

  public:
    /// A status badge: `caption` in the tone on a pale capsule of it.
    CapsuleView(const QString& caption, Tone tone, QWidget* parent = nullptr);
    /// A bar of `size` filled with the tone at `opacity`.
    CapsuleView(QSize size, Tone tone, qreal opacity, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    Tone tone() const { return m_tone; }
    qreal opacity() const { return m_opacity; }

    /// How far below the capsule's top its caption's baseline lies.
    int baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_caption;
    Tone m_tone;
    qreal m_opacity;
    QSize m_barSize;
};

} // namespace quellin
