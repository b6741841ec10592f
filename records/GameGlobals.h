#pragma once
// Game-wide constants, fixed at compile time.

struct GameGlobals {
    // File name of the level database, both in the package and in the writable folder.
    static constexpr const char* local_db = "LocalDB006.db";
    // Id of the first level; default of the stored current level and the catalogue's fallback.
    static constexpr int first_level_id = 1000;
    // The two levels that play behind the title screen: one for tall, narrow screens (width
    // over height below 0.5) and one for the others. Neither belongs to a stage.
    static constexpr int mainMenuLevelTall = 1150;
    static constexpr int mainMenuLevelWide = 1177;

    // The sand field is fieldWidth x fieldHeight world units with its lower left corner at the
    // origin, divided into soilColumns x soilRows cells; each cell is built from
    // soilMultiple x soilMultiple square sand pieces.
    static constexpr int soilColumns = 5;
    static constexpr int soilRows = 10;
    static constexpr int soilMultiple = 2;
    static constexpr float fieldWidth = 40.0f;
    static constexpr float fieldHeight = 80.0f;
    static constexpr float cellWidth = fieldWidth / soilColumns;
    static constexpr float cellHeight = fieldHeight / soilRows;
    // The wooden frame is solid: it covers frameInset of the field at both sides and the
    // bottom, and reaches frameReach beyond the field's edge (as far as a 3:4 screen shows).
    static constexpr float frameInset = 0.7f;
    static constexpr float frameReach = 12.0f;

    // Radius in world units of the channel a finger digs.
    static constexpr float cutRadius = 3.0f;
    // Impulse scale of an exploding bomb on balls and obstacles.
    static constexpr float bombForce = 300.0f;
    // Force scale of the actors' tilt response.
    static constexpr float tiltForce = 200.0f;
    // Hint credits a new player starts with.
    static constexpr int solutionsFromStart = 1;

    // World units to path units (hundredths of a world unit); also degrees to stored angles.
    // Every conversion between the two uses these.
    static constexpr int pathUnitsPerWorldUnit = 100;
    static constexpr float pathScale = static_cast<float>(pathUnitsPerWorldUnit);
    // One path unit in world units (the float nearest 1/100, as a literal 0.01f is).
    static constexpr float pathUnit = 1.0f / pathScale;
};
