// Placeholder: fails quietly until this area is built.
#include "kit/kit.h"

int LoadSoundFile(const char*, int, int) { return -1; }
int PlaySoundHandle(int, int, int) { return -1; }
int PlayOneShotFile(const char*, int) { return -1; }
int StartMusicFile(const char*, int) { return -1; }
int ChangeMusicVolume(int) { return -1; }
int HaltMusic() { return -1; }

#include "kit/internal.h"
namespace kit {
bool AudioInit() { return true; }
void AudioShutdown() {}
}  // namespace kit
