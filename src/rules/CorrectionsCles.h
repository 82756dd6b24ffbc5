#pragma once

// Members of a case's corrections record: the values of the history forms. Their names are
// stored in contract records and in the list of open cases: they never change.
namespace ravelune::rules::correctionKeys {

// Vehicle.
inline constexpr char immatriculation[] = "immatriculation";
inline constexpr char dateImmatriculation[] = "date_immatriculation";
inline constexpr char nomCg[] = "nom_cg";
inline constexpr char modeFinancement[] = "mode_financement";
inline constexpr char puissanceFiscale[] = "puissance_fiscale";
inline constexpr char usageVehicule[] = "usage_vehicule";
inline constexpr char dateAcquisition[] = "date_acquisition";
inline constexpr char categorieVehicule[] = "categorie_vehicule";
inline constexpr char cylindree[] = "cylindree";
inline constexpr char usage2roues[] = "usage_2roues";

// Driver and licences. The car licence is `datePermis` in the car form and `datePermisAuto` in
// the motorcycle form.
inline constexpr char nomSouscripteur[] = "nom_souscripteur";
inline constexpr char dateNaissance[] = "date_naissance";
inline constexpr char datePermis[] = "date_permis";
inline constexpr char typePermis[] = "type_permis";
inline constexpr char originePermis[] = "origine_permis";
inline constexpr char datePermisAuto[] = "date_permis_auto";
inline constexpr char datePermisMoto[] = "date_permis_moto";
inline constexpr char typePermisMoto[] = "type_permis_moto";
inline constexpr char originePermisMoto[] = "origine_permis_moto";

// History.
inline constexpr char dateNonAssurance[] = "date_non_assurance";
inline constexpr char dateNonAssuranceMoto[] = "date_non_assurance_moto";
inline constexpr char crmDeclare[] = "crm_declare";
inline constexpr char crmDeclareMoto[] = "crm_declare_moto";
inline constexpr char resiliation[] = "resiliation";

// The two claim lists: entries {type, date, resp, retire}.
inline constexpr char sinistresSaisis[] = "sinistres_saisis";
inline constexpr char sinistresSaisisMoto[] = "sinistres_saisis_moto";

// Members of a claim entry.
namespace sinistre {
inline constexpr char type[] = "type";
inline constexpr char date[] = "date";
inline constexpr char resp[] = "resp";
inline constexpr char retire[] = "retire";
} // namespace sinistre

} // namespace ravelune::rules::correctionKeys
