#pragma once
// The tables of the level database. The game never creates or alters them; the content
// builder and the tests create them from this list.
#include <array>

inline constexpr std::array<const char*, 7> kDatabaseSchema = {
    "CREATE TABLE \"Level\" (\"id\" INTEGER PRIMARY KEY, \"stage_id\" INTEGER, "
    "\"sort_order\" REAL, \"creator\" INTEGER, \"last_change\" TEXT, \"state\" INTEGER, "
    "\"leveldata\" TEXT, \"uploaded\" INTEGER)",
    "CREATE TABLE \"Stage\" (\"id\" INTEGER PRIMARY KEY, \"title\" TEXT, \"last_change\" TEXT, "
    "\"state\" INTEGER, \"theme_index\" INTEGER, \"stagedata\" TEXT, "
    "\"required_score_to_unlock\" INTEGER)",
    "CREATE TABLE \"LevelStats\" (\"level_id\" INTEGER PRIMARY KEY, \"unlocked\" INTEGER, "
    "\"solved\" INTEGER, \"solution_unlocked\" INTEGER, \"p1\" INTEGER, \"p2\" INTEGER, "
    "\"p3\" INTEGER, \"time_spent\" INTEGER, \"restarts\" INTEGER, \"solved_times\" INTEGER, "
    "\"stars\" INTEGER, \"uploaded\" INTEGER)",
    "CREATE TABLE \"LevelSolution\" (\"level_id\" INTEGER PRIMARY KEY, \"solution\" TEXT, "
    "\"last_change\" TEXT, \"uploaded\" INTEGER)",
    "CREATE TABLE \"Version\" (\"name\" TEXT PRIMARY KEY, \"last_change\" TEXT)",
    "CREATE TABLE \"LocalizationLanguage\" (\"key\" TEXT, \"language\" TEXT, \"val\" TEXT, "
    "PRIMARY KEY (\"key\", \"language\"))",
    "CREATE TABLE \"app_config\" (\"prop\" TEXT PRIMARY KEY, \"val\" TEXT)",
};

// The player's own table beside the shipped ones: what an own or imported level's Level row has
// no column for. The game creates it in the player's copy when the first such level is saved.
inline constexpr const char* kOwnLevelSchema =
    "CREATE TABLE IF NOT EXISTS \"OwnLevel\" (\"level_id\" INTEGER PRIMARY KEY, "
    "\"theme_index\" INTEGER, \"proven\" INTEGER)";
