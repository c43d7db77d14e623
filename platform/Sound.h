#pragma once
#include <QString>
#include <memory>

class QSoundEffect;

namespace platform
{

// A short WAV sound of our own (a Qt resource such as ":/sounds/pik.wav", or a file), loaded once and
// played without waiting. A sound that cannot be found is never replaced by a default one.
class Sound
{
public:
    explicit Sound(const QString& source);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool IsAvailable() const { return available_; }
    // Starts the sound unless it is still playing (it is never cut short) or it is unavailable.
    void Play();
    bool IsPlaying() const;
    // How many times Play started the sound (heard or, while sounds are off, silently).
    int PlayCount() const { return plays_; }

    // Sounds are off in headless runs (the offscreen platform) and when a test turns them off.
    static void SetEnabled(bool enabled);
    static bool Enabled();

private:
    void Load();

    QString source_;
    bool available_ = false;
    int plays_ = 0;
    std::unique_ptr<QSoundEffect> effect_;
};

} // namespace platform
