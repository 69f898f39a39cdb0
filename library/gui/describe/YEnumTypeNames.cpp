/*
 * Holds the text names of the standard cursors, languages and countries, with a keyword set over
 * each group. No number is written beside a name: its position in the table is its index, so
 * inserting, removing or moving an entry renumbers the ones after it. The cursors have two tables,
 * a short one with the real names for the keyword set and a padded one that covers the full cursor
 * count.
 */
#include "gui/describe/YEnumTypeNames.h"

#include <array>

namespace {

// Indexes run from 0 for "arrow" to 13 for "hollow". The literal 14 appears again in the fill loop
// and in the keyword set's type, so a new named cursor means changing all three together.
constexpr const char* kNamedCursors[14] = {
    "arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move", "size", "arrowud",
    "arrowlr", "hollow"};

// The named kinds, then the two kinds that no description asks for by name.
constexpr std::array<const char*, kStandardCursorCount> kCursorTable = [] {
  // Starts with null in each slot, and the loop then writes them all, so no null pointer is left.
  // Index 13 gets "hollow", while index 14 is past the named ones and gets an empty string, which
  // a reader can use as text without a null test.
  std::array<const char*, kStandardCursorCount> table{};
  for (int32_t i = 0; i < kStandardCursorCount; ++i) table[i] = i < 14 ? kNamedCursors[i] : "";
  return table;
}();

}  // namespace

// Points into the padded table, so any index below kStandardCursorCount is valid here, whereas
// kNamedCursors ends at 13.
constexpr const char* const* const kStandardCursorNames = kCursorTable.data();
// Built from the 14 real names and not from the padded table, which keeps the empty strings out of
// the set. constinit makes the compiler reject a start-up constructor call, so the set is ready
// before the dynamic initialisers of other sources run, in whatever order they come.
constinit YKeywordSet<14> gStandardCursorKeywords(kNamedCursors);

// The list is alphabetical only from "Abkhazian" to "Zulu": "Default" and "C" stand before it and
// "Nynorsk" after it, so a binary search by name over the table would fail. With more names than
// kLanguageCount the code does not compile, but with fewer it does, and the slots left at the end
// are null pointers.
constexpr const char* const kLanguageNames[kLanguageCount] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic",
    "Armenian", "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani",
    "Bihari", "Bislama", "Breton", "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan",
    "Chinese", "Corsican", "Croatian", "Czech", "Danish", "Dutch", "English", "Esperanto", "Estonian",
    "Faroese", "Fiji", "Finnish", "French", "Frisian", "Gaelic", "Galician", "Georgian", "German",
    "Greek", "Greenlandic", "Guarani", "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic",
    "Indonesian", "Interlingua", "Interlingue", "Inuktitut", "Inupiak", "Irish", "Italian", "Japanese",
    "Javanese", "Kannada", "Kashmiri", "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish",
    "Kurundi", "Laothian", "Latin", "Latvian", "Lingala", "Lithuanian", "Macedonian", "Malagasy",
    "Malay", "Malayalam", "Maltese", "Maori", "Marathi", "Moldavian", "Mongolian", "Nauru", "Nepali",
    "Norwegian", "Occitan", "Oriya", "Pashto", "Persian", "Polish", "Portuguese", "Punjabi", "Quechua",
    "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho", "Sanskrit", "Serbian", "SerboCroatian",
    "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati", "Slovak", "Slovenian", "Somali",
    "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik", "Tamil", "Tatar", "Telugu",
    "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi", "Uigur", "Ukrainian",
    "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang",
    "Zulu", "Nynorsk",
};
// Only the initial value is fixed at compile time; the set itself is not const.
constinit YKeywordSet<kLanguageCount> gLanguageKeywords(kLanguageNames);

// Several entries stand away from their spelling's alphabetical place, such as "IvoryCoast"
// between "CostaRica" and "Croatia", so the order must not be tidied by sorting. As with the
// languages, a list shorter than kCountryCount compiles and ends in null pointers.
constexpr const char* const kCountryNames[kCountryCount] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria",
    "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize",
    "Benin", "Bermuda", "Bhutan", "Bolivia", "BosniaAndHerzegowina", "Botswana", "BouvetIsland",
    "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso", "Burundi",
    "Cambodia", "Cameroon", "Canada", "CapeVerde", "CaymanIslands", "CentralAfricanRepublic", "Chad",
    "Chile", "China", "ChristmasIsland", "CocosIslands", "Colombia", "Comoros",
    "DemocraticRepublicOfCongo", "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast",
    "Croatia", "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica",
    "DominicanRepublic", "EastTimor", "Ecuador", "Egypt", "ElSalvador", "EquatorialGuinea", "Eritrea",
    "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands", "Fiji", "Finland", "France",
    "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia", "FrenchSouthernTerritories", "Gabon",
    "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada",
    "Guadeloupe", "Guam", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland", "India", "Indonesia",
    "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya",
    "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait", "Kyrgyzstan", "Lao", "Latvia",
    "Lebanon", "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania", "Luxembourg",
    "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "MarshallIslands", "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia",
    "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia",
    "Nauru", "Nepal", "Netherlands", "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua",
    "Niger", "Nigeria", "Niue", "NorfolkIsland", "NorthernMarianaIslands", "Norway", "Oman", "Pakistan",
    "Palau", "PalestinianTerritory", "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines",
    "Pitcairn", "Poland", "Portugal", "PuertoRico", "Qatar", "Reunion", "Romania", "RussianFederation",
    "Rwanda", "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino",
    "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles", "SierraLeone", "Singapore",
    "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "SouthAfrica",
    "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena", "StPierreAndMiquelon",
    "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden", "Switzerland",
    "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga",
    "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu",
    "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState",
    "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands",
    "WesternSahara", "Yemen", "Yugoslavia", "Zambia", "Zimbabwe",
};
// Kept apart from the language set because some words are in both tables at different indexes:
// "Fiji" is 35 as a language and 72 as a country. "Default" is 0 in both.
constinit YKeywordSet<kCountryCount> gCountryKeywords(kCountryNames);
