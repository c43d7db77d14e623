#include "platform/Sound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <optional>

namespace platform
{

namespace
{

std::optional<bool> enabledOverride;

QUrl SourceUrl(const QString& source)
{
    if (source.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(source);
}

} // namespace

Sound::Sound(const QString& source) : source_(source), available_(QFile::exists(source))
{
    // Loaded at once so the first alarm is not late; a silent run never opens the audio output.
    if (available_ && Enabled())
        Load();
}

void Sound::Load()
{
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(SourceUrl(source_));
}

Sound::~Sound() = default;

void Sound::Play()
{
    if (!available_ || IsPlaying())
        return;
    ++plays_;
    if (!Enabled())
        return;
    if (!effect_)
        Load();
    effect_->play();
}

bool Sound::IsPlaying() const
{
    return effect_ && effect_->isPlaying();
}

void Sound::SetEnabled(bool enabled)
{
    enabledOverride = enabled;
}

bool Sound::Enabled()
{
    if (enabledOverride)
        return *enabledOverride;
    return qgetenv("QT_QPA_PLATFORM") != "offscreen";
}

} // namespace platform
