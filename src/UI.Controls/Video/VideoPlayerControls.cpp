/*
 * Builds a compact transport bar and ties it to a QMediaPlayer in both directions. Clicks and
 * slider releases act on the player, and the player's signals come back through UpdatePlayState
 * and UpdatePosition to refresh the icon, slider and time text. The widgets do not exist until
 * ApplyTemplate runs, on the first polish or on an explicit call. A player set earlier is just
 * remembered and is connected when ApplyTemplate ends. Maximize and close requests are raised as
 * events for the owner to carry out.
 */
#include "UI.Controls/Video/VideoPlayerControls.h"

#include <QAudioOutput>
#include <QEvent>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls::Video {

namespace {

enum class Glyph { Play, Pause, Volume, Muted, FullWindow, Maximize, Close };

// The bar's white line icons: readable on its dark backdrop over any picture, in either theme.
QIcon GlyphIcon(Glyph glyph) {
  // Drawn at twice the 20 pixel icon size that BarButton sets, so the coordinates below run from 0
  // to 40.
  QPixmap picture(40, 40);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (glyph) {
    case Glyph::Play: {
      const QPointF triangle[] = {{13, 9}, {31, 20}, {13, 31}};
      p.setBrush(Qt::white);
      p.drawPolygon(triangle, 3);
      break;
    }
    case Glyph::Pause:
      p.drawLine(QPointF(15, 10), QPointF(15, 30));
      p.drawLine(QPointF(25, 10), QPointF(25, 30));
      break;
    case Glyph::Volume:
    case Glyph::Muted: {
      const QPointF speaker[] = {{8, 16}, {14, 16}, {21, 9}, {21, 31}, {14, 24}, {8, 24}};
      // No brush is set here, so the speaker is an outline, unlike the filled play triangle.
      p.drawPolygon(speaker, 6);
      if (glyph == Glyph::Volume) {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 degrees and spanning 120 gives a wave that bulges to the right, away
        // from the speaker.
        p.drawArc(QRectF(18, 13, 10, 14), -60 * 16, 120 * 16);
        p.drawArc(QRectF(18, 8, 16, 24), -60 * 16, 120 * 16);
      } else {
        p.drawLine(QPointF(26, 15), QPointF(34, 25));
        p.drawLine(QPointF(34, 15), QPointF(26, 25));
      }
      break;
    }
    case Glyph::FullWindow:
    case Glyph::Maximize:
      // Four corner brackets of two strokes each; both glyphs share this picture.
      p.drawLine(QPointF(9, 16), QPointF(9, 9));
      p.drawLine(QPointF(9, 9), QPointF(16, 9));
      p.drawLine(QPointF(31, 24), QPointF(31, 31));
      p.drawLine(QPointF(31, 31), QPointF(24, 31));
      p.drawLine(QPointF(24, 9), QPointF(31, 9));
      p.drawLine(QPointF(31, 9), QPointF(31, 16));
      p.drawLine(QPointF(9, 24), QPointF(9, 31));
      p.drawLine(QPointF(9, 31), QPointF(16, 31));
      break;
    case Glyph::Close:
      p.drawLine(QPointF(12, 12), QPointF(28, 28));
      p.drawLine(QPointF(28, 12), QPointF(12, 28));
      break;
  }
  return QIcon(picture);
}

// The tip is a text key: its translation serves as the tooltip and as the accessible name, since
// the button shows no text.
QPushButton* BarButton(QWidget* parent, const char* name, Glyph icon, const char* tip) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setIcon(GlyphIcon(icon));
  button->setIconSize(QSize(20, 20));
  button->setToolTip(Platform::UI::Tr(tip));
  button->setAccessibleName(Platform::UI::Tr(tip));
  button->setFixedSize(32, 32);
  button->setFlat(true);
  return button;
}

// Rounds down to whole seconds and treats negative times as 0. Minutes are not split into hours:
// 3725000 ms is 3725 s and gives "62:05".
QString Time(qint64 ms) {
  const qint64 s = std::max<qint64>(0, ms / 1000);
  return QString("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

VideoPlayerControls::VideoPlayerControls(EnumMaximizedModeBehavior maximizedModeBehavior, QWidget* parent)
    : QWidget(parent), _maximizeModeBehavior(maximizedModeBehavior) {
  setObjectName("VideoPlayerControls");
}

bool VideoPlayerControls::event(QEvent* event) {
  // Qt sends Polish before a widget is first shown, so the parts exist by the time showEvent runs.
  if (event->type() == QEvent::Polish) ApplyTemplate();
  return QWidget::event(event);
}

// Runs once; later calls return at the guard. Until then the public part pointers are null.
void VideoPlayerControls::ApplyTemplate() {
  if (_templateApplied) return;
  CloseButtonGrid = new QWidget(this);
  CloseButtonGrid->setObjectName("CloseButtonGrid");
  CloseButton = BarButton(CloseButtonGrid, "CloseButton", Glyph::Close, "General.close");
  auto* closeLayout = new QHBoxLayout(CloseButtonGrid);
  closeLayout->setContentsMargins(0, 6, 6, 0);
  closeLayout->addStretch(1);
  closeLayout->addWidget(CloseButton);

  RootGrid = new QWidget(this);
  RootGrid->setObjectName("RootGrid");
  // Lets this plain container paint the background that the style sheet below gives it.
  RootGrid->setAttribute(Qt::WA_StyledBackground);
  MediaControlsCommandBar = new QWidget(RootGrid);
  MediaControlsCommandBar->setObjectName("MediaControlsCommandBar");
  PlayPauseButton = BarButton(MediaControlsCommandBar, "PlayPauseButton", Glyph::Play, "VideoPlayer.play");
  ProgressSlider = new QSlider(Qt::Horizontal, MediaControlsCommandBar);
  ProgressSlider->setObjectName("ProgressSlider");
  TimeText = new QLabel("0:00 / 0:00", MediaControlsCommandBar);
  TimeText->setObjectName("TimeText");
  VolumeMuteButton = BarButton(MediaControlsCommandBar, "VolumeMuteButton", Glyph::Volume, "VideoPlayer.mute");
  FullWindowButton = BarButton(MediaControlsCommandBar, "FullWindowButton", Glyph::FullWindow, "VideoPlayer.fullWindow");
  MaximizeButton = BarButton(MediaControlsCommandBar, "MaximizeButton", Glyph::Maximize, "VideoPlayer.maximize");
  auto* commands = new QHBoxLayout(MediaControlsCommandBar);
  commands->setContentsMargins(6, 4, 6, 4);
  commands->setSpacing(4);
  // The slider alone has a stretch factor, so it takes the spare width while the others keep their
  // natural size.
  for (QWidget* w : std::initializer_list<QWidget*>{PlayPauseButton, ProgressSlider, TimeText, VolumeMuteButton,
                                                    FullWindowButton, MaximizeButton})
    commands->addWidget(w, w == ProgressSlider ? 1 : 0);
  auto* rootLayout = new QHBoxLayout(RootGrid);
  rootLayout->setContentsMargins(0, 0, 0, 0);
  rootLayout->addWidget(MediaControlsCommandBar);
  // Readable over any picture, in either theme.
  RootGrid->setStyleSheet("#RootGrid { background: rgba(20, 20, 20, 210); border-radius: 6px; }"
                          "#RootGrid QLabel { color: white; }"
                          "#RootGrid QPushButton { border: none; border-radius: 4px; background: transparent; }"
                          "#RootGrid QPushButton:hover { background: rgba(255, 255, 255, 40); }");
  CloseButtonGrid->setStyleSheet("QPushButton { border: none; background: rgba(20, 20, 20, 210); border-radius: 16px; }"
                                 "QPushButton:hover { background: rgba(60, 60, 60, 230); }");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 0, 8, 8);
  layout->addWidget(CloseButtonGrid);
  // Pushes the close button to the top and the bar to the bottom, leaving the picture free between
  // them.
  layout->addStretch(1);
  layout->addWidget(RootGrid);

  VolumeMuteButton->show();
  CloseButtonGrid->setVisible(_canClose);  // read once, here
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseRequested(this); });
  RootGrid->installEventFilter(this);
  MaximizeButton->setProperty("automationId", "VideoPlayerControls_MaximizeButton");
  // Just one of the two buttons stays visible. In FullWindow mode MaximizeButton raises the event
  // and leaves the switch to the listener; otherwise FullWindowButton also flips the player
  // itself.
  if (_maximizeModeBehavior == EnumMaximizedModeBehavior::FullWindow) {
    connect(MaximizeButton, &QPushButton::clicked, this, [this] { MaximizeClicked(this); });
    FullWindowButton->hide();
  } else {
    commands->removeWidget(MaximizeButton);
    MaximizeButton->hide();
    connect(FullWindowButton, &QPushButton::clicked, this, [this] {
      // An unset std::function would throw when called. The switch runs before the event, so
      // listeners find the new state.
      if (ToggleFullWindow) ToggleFullWindow();
      MaximizeClicked(this);
    });
  }
  // Acts on the player's real state and leaves the icon alone; playbackStateChanged updates it
  // through UpdatePlayState.
  connect(PlayPauseButton, &QPushButton::clicked, this, [this] {
    if (!_player) return;
    if (_player->playbackState() == QMediaPlayer::PlayingState) _player->pause();
    else _player->play();
  });
  connect(VolumeMuteButton, &QPushButton::clicked, this, [this] {
    // A player can be without an audio output, and then there is nothing to mute.
    if (!_player || !_player->audioOutput()) return;
    _player->audioOutput()->setMuted(!_player->audioOutput()->isMuted());
    VolumeMuteButton->setIcon(GlyphIcon(_player->audioOutput()->isMuted() ? Glyph::Muted : Glyph::Volume));
  });
  // Seeks once, when the handle is let go, not at each step of the drag. The slider's value is in
  // milliseconds, like the player's position.
  connect(ProgressSlider, &QSlider::sliderReleased, this, [this] {
    if (_player) _player->setPosition(ProgressSlider->value());
  });
  // Must be set before the next call, because SetMediaPlayer connects nothing while the flag is
  // false.
  _templateApplied = true;
  SetMediaPlayer(_player);
}

void VideoPlayerControls::SetMediaPlayer(QMediaPlayer* player) {
  // Cuts the old player's signals to this bar. It also keeps them from being connected twice when
  // the same player is set again, as ApplyTemplate does.
  if (_player) disconnect(_player, nullptr, this, nullptr);
  _player = player;
  // An early player is kept in _player for ApplyTemplate. With null the bar keeps showing its last
  // state.
  if (!_templateApplied || !player) return;
  connect(player, &QMediaPlayer::playbackStateChanged, this, &VideoPlayerControls::UpdatePlayState);
  connect(player, &QMediaPlayer::positionChanged, this, &VideoPlayerControls::UpdatePosition);
  connect(player, &QMediaPlayer::durationChanged, this, &VideoPlayerControls::UpdatePosition);
  UpdatePlayState();
  UpdatePosition();
}

void VideoPlayerControls::UpdatePlayState() {
  // No player counts as not playing, so the button shows the play icon.
  const bool playing = _player && _player->playbackState() == QMediaPlayer::PlayingState;
  PlayPauseButton->setIcon(GlyphIcon(playing ? Glyph::Pause : Glyph::Play));
  PlayPauseButton->setAccessibleName(Platform::UI::Tr(playing ? "VideoPlayer.pause" : "VideoPlayer.play"));
}

void VideoPlayerControls::UpdatePosition() {
  if (!_player) return;
  // While the user drags, playback must not pull the handle away; the time text below goes on
  // updating.
  if (!ProgressSlider->isSliderDown()) {
    // QSlider works with int, so longer times are capped at INT32_MAX ms, almost 25 days. The
    // range is set before the value, because setValue clamps to the current range.
    ProgressSlider->setRange(0, int(std::min<qint64>(_player->duration(), INT32_MAX)));
    ProgressSlider->setValue(int(std::min<qint64>(_player->position(), INT32_MAX)));
  }
  TimeText->setText(Time(_player->position()) + " / " + Time(_player->duration()));
}

bool VideoPlayerControls::eventFilter(QObject* watched, QEvent* event) {
  // Presses on the bar stay on the bar; they never reach the player below.
  if (watched == RootGrid && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    // Both steps are needed: returning true skips RootGrid's own handling, and the accepted state
    // stops Qt from offering the event to the parent widget.
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void VideoPlayerControls::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Raised each time the bar is shown; VideoPlayerWithCustomSubtitle subscribes to it to lift a
  // bottom subtitle clear of the bar.
  Showing();
}

}  // namespace Korvane::UI::Controls::Video
