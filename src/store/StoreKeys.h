#pragma once

// Keys of the per-user store. Their values are JSON texts (or plain texts for the appearance
// keys) whose layouts are fixed: other programs' backups and earlier versions rely on them.
namespace ravelune::store::keys {

inline constexpr char config[] = "ravelune_portable_config_v1";
inline constexpr char contrats[] = "ravelune_portable_contrats_v1";
inline constexpr char preferences[] = "ravelune_portable_preferences_v1";
inline constexpr char theme[] = "velmar_theme";
inline constexpr char accent[] = "velmar_accent";
inline constexpr char themePerso[] = "velmar_theme_perso";
inline constexpr char police[] = "velmar_police";
inline constexpr char calcHistorique[] = "velmar_calc_historique";

inline constexpr char legacyConfig[] = "ostrel_portable_config_v1";
inline constexpr char legacyContrats[] = "ostrel_portable_contrats_v1";
inline constexpr char legacyPreferences[] = "ostrel_portable_preferences_v1";

// The program has one local user; its identity names the list of open cases.
inline constexpr char userId[] = "local";
inline constexpr char workspaces[] = "velmar_ws_local";

} // namespace ravelune::store::keys
