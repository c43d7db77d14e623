#pragma once
#include <QString>
#include <memory>

namespace platform
{

// One loaded sound on an output.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play() = 0;
    virtual bool isPlaying() const = 0;
};

// Where sounds are played: the audio output, or whatever a caller installed instead.
class SoundService
{
public:
    virtual ~SoundService() = default;
    // Loads `source` so that its first playing is not late.
    virtual std::unique_ptr<SoundPlayer> open(const QString& source) = 0;
};

// The installed service (the Qt one unless another was installed).
SoundService& soundOutput();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setSoundOutput(SoundService* service);

// Qt implementation (QSoundEffect).
class QtSoundOutput : public SoundService
{
public:
    std::unique_ptr<SoundPlayer> open(const QString& source) override;
};

// A short WAV sound of our own (a Qt resource such as ":/sounds/pik.wav", or a file), loaded once on
// the output installed when it is made, and played without waiting. A sound that cannot be found is
// never replaced by a default one.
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
    // How many times Play started the sound.
    int PlayCount() const { return plays_; }

private:
    bool available_ = false;
    int plays_ = 0;
    std::unique_ptr<SoundPlayer> player_;
};

} // namespace platform
