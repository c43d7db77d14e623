/*
 * Hands out silent players that log their source when played, while the service itself logs what
 * was opened.
 */
#include "testsupport/RecordingSound.h"

namespace platform
{

namespace
{

class RecordingPlayer : public SoundPlayer
{
public:
    RecordingPlayer(QString source, std::shared_ptr<QStringList> played)
        : source_(std::move(source)), played_(std::move(played))
    {
    }
    void play() override { played_->append(source_); }
    bool isPlaying() const override { return false; }

private:
    QString source_;
    // Shared with the service, so a player that outlives it still has a valid list to append to.
    std::shared_ptr<QStringList> played_;
};

} // namespace

RecordingSound::RecordingSound() : previous_(&soundOutput())
{
    setSoundOutput(this);
}
RecordingSound::~RecordingSound()
{
    setSoundOutput(previous_);
}

std::unique_ptr<SoundPlayer> RecordingSound::open(const QString& source)
{
    loaded << source;
    return std::make_unique<RecordingPlayer>(source, played_);
}

} // namespace platform
