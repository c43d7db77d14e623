/*
 * Plays short sounds through a replaceable output. A Sound asks soundOutput() for its player once,
 * when constructed, so a service installed later serves only sounds made after it.
 */
#include "platform/Sound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace platform
{

namespace
{

QtSoundOutput qtSoundOutput;
SoundService* installed = nullptr;

// QSoundEffect takes a URL, so ":/sounds/pik.wav" becomes "qrc:/sounds/pik.wav"; other sources are
// taken as file paths.
QUrl SourceUrl(const QString& source)
{
    if (source.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(source);
}

class QtSoundPlayer : public SoundPlayer
{
public:
    explicit QtSoundPlayer(const QString& source) { effect_.setSource(SourceUrl(source)); }
    void play() override { effect_.play(); }
    bool isPlaying() const override { return effect_.isPlaying(); }

private:
    QSoundEffect effect_;
};

} // namespace

SoundService& soundOutput()
{
    return installed ? *installed : qtSoundOutput;
}
void setSoundOutput(SoundService* service)
{
    installed = service;
}

std::unique_ptr<SoundPlayer> QtSoundOutput::open(const QString& source)
{
    return std::make_unique<QtSoundPlayer>(source);
}

Sound::Sound(const QString& source) : available_(QFile::exists(source))
{
    // Loaded at once so the first alarm is not late.
    if (available_)
        player_ = soundOutput().open(source);
}

Sound::~Sound() = default;

void Sound::Play()
{
    // Without a player the call does nothing. Calls made during playback are dropped, not queued,
    // and do not count in plays_.
    if (!player_ || player_->isPlaying())
        return;
    ++plays_;
    player_->play();
}

bool Sound::IsPlaying() const
{
    return player_ && player_->isPlaying();
}

} // namespace platform
