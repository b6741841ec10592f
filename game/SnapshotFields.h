#pragma once
// For each kind an undo snapshot puts back, the one list of its fields the snapshot copies
// (`Kept`), beside the list of the fields it leaves alone (`Left`: filled by the template or at
// set-up and never changed by play, sound state, or a body the snapshot saves through the
// body itself). A field added to a kind goes into one of its two lists; a test checks that
// every field of each kind is in one (tests/game/SnapshotFieldsTests.cpp), so a new field can never
// be silently left out of undo.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "actors/TrapDoorScript.h"

// A list of fields of `Kind` (pointers to its data members): read them all into a tuple of
// values, write such a tuple back.
template <typename Kind, auto... Members>
struct FieldList {
    using Owner = Kind;
    using Values = std::tuple<std::remove_cvref_t<decltype(std::declval<Kind&>().*Members)>...>;
    static constexpr std::size_t size = sizeof...(Members);

    static Values Read(const Kind& k) { return Values{k.*Members...}; }
    static void Write(Kind& k, const Values& v) {
        WriteAt(k, v, std::make_index_sequence<sizeof...(Members)>{});
    }
    // Calls f(member pointer) for every field of the list.
    template <typename F>
    static void ForEach(F&& f) {
        (f(Members), ...);
    }

  private:
    template <std::size_t... I>
    static void WriteAt(Kind& k, const Values& v, std::index_sequence<I...>) {
        ((k.*Members = std::get<I>(v)), ...);
    }
};

struct BallFields {
    using Kept =
        FieldList<BallScript, &BallScript::inBasket, &BallScript::isMoving, &BallScript::paused,
                  &BallScript::speed, &BallScript::savedAngularVelocity, &BallScript::lastSquish,
                  &BallScript::vel, &BallScript::savedVelocity, &BallScript::ballAngle,
                  &BallScript::lastPos>;
    using Left =
        FieldList<BallScript, &BallScript::ballItem, &BallScript::materialGreen,
                  &BallScript::materialYellow, &BallScript::materialBlue, &BallScript::renderer,
                  &BallScript::shine, &BallScript::scaleObject, &BallScript::rotateObject,
                  &BallScript::shineObject, &BallScript::currentMaterial, &BallScript::rollSource,
                  &BallScript::sandLoop, &BallScript::wallLoop, &BallScript::woodLoop,
                  &BallScript::audioSource, &BallScript::sandClips, &BallScript::woodClips,
                  &BallScript::wallClips, &BallScript::ballClips, &BallScript::audioClips,
                  &BallScript::rigidbody, &BallScript::soilLayer, &BallScript::basketLayer,
                  &BallScript::index>;
};

struct ObstacleFields {
    using Kept = FieldList<ObstacleScript, &ObstacleScript::paused, &ObstacleScript::savedVelocity,
                           &ObstacleScript::savedAngularVelocity, &ObstacleScript::lastPos>;
    using Left =
        FieldList<ObstacleScript, &ObstacleScript::audioSource, &ObstacleScript::sandClips,
                  &ObstacleScript::woodClips, &ObstacleScript::wallClips,
                  &ObstacleScript::bombClips, &ObstacleScript::audioClips,
                  &ObstacleScript::rollSource, &ObstacleScript::sandLoop, &ObstacleScript::wallLoop,
                  &ObstacleScript::woodLoop, &ObstacleScript::rigidbody, &ObstacleScript::obstacle,
                  &ObstacleScript::index>;
};

// A trap door's own fields; its obstacle fields are ObstacleFields'.
struct TrapDoorFields {
    using Kept = FieldList<TrapDoorScript, &TrapDoorScript::lastRotation>;
    using Left = FieldList<TrapDoorScript, &TrapDoorScript::door>;
};

// The fuse's two flags are put back through RestoreFuse, which restarts or stops the blinking.
struct BombFields {
    using Kept = FieldList<BombScript, &BombScript::speed, &BombScript::vel, &BombScript::chainLit,
                           &BombScript::blastCarried>;
    using Fuse = FieldList<BombScript, &BombScript::aboutToExplode, &BombScript::exploding>;
    using Left = FieldList<BombScript, &BombScript::audioSource, &BombScript::bombClips,
                           &BombScript::beepClip, &BombScript::renderer, &BombScript::rigidBody,
                           &BombScript::soilLayer, &BombScript::chainReach>;
};
