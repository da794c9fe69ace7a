// The document player program.
#include "player.h"

int main(int argc, char** argv) { return player::RunPlayer(argc, argv); }
