/*
 * Holds the one shared host pointer, null until something sets it.
 */
#include "actors/ActorHost.h"

ActorHost* ActorHost::instance = nullptr;
