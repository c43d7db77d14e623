#pragma once
#include <QStringList>
#include <memory>

#include "platform/Sound.h"

namespace platform
{

// A silent sound output that records each sound played, by source. A recorded sound is never still
// playing. Installs itself for its lifetime and restores the output it replaced; sounds made while it
// was installed keep recording into `played` after it is gone.
class RecordingSound : public SoundService
{
public:
    RecordingSound();
    ~RecordingSound() override;
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    std::unique_ptr<SoundPlayer> open(const QString& source) override;

    // Sources in the order they were played.
    QStringList played() const { return *played_; }
    // Sources in the order they were loaded.
    QStringList loaded;

private:
    std::shared_ptr<QStringList> played_ = std::make_shared<QStringList>();
    SoundService* previous_;
};

} // namespace platform
