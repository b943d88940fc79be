// The column names of contact CSV exports, as the exporting programs write
// them (in UTF-8; matching ignores case, spaces, punctuation and accents).
// A new layout or language is a few more lines here. Names that several
// programs share stand once. This program's own labels (CsvColumns.h) are
// added by the lookup itself.
#include "exchange/CsvHeaders.h"

#include <iterator>

namespace exch {

namespace {

// Target 0, the "(Ignore)" label: the transport and display-name columns below map here, so their
// values are dropped.
constexpr int kIgnore = 0;
// These are indexes into kTargetLabels of CsvColumns.h: 1 Group Name, 2 Mail Address, 3 Name, 4 to
// 6 the name parts, 7 Title, 8 Note, 9 Nic name. kJobTitle is 7, so job-title columns fill this
// program's Title target. The bare "Title" and "Titre" headers get kAmbiguousTitle instead.
constexpr int kGroup = 1, kMail = 2, kName = 3, kLast = 4, kFirst = 5, kMiddle = 6, kJobTitle = 7, kNote = 8,
              kNick = 9;
// 10 to 15 are the office address parts, 16 Organization, 17 "Org:Position" (named kDept here, so
// department columns fill it), 18 Tel, 19 Fax, 21 to 26 the home address parts and home tel, and
// 28 URL. Targets 20 and 27 get no name, so no row below maps to them. kWorkStreetExt is 15,
// "office:Office": Outlook's second business street line fills it, while the third line goes to
// kWorkStreet2.
constexpr int kWorkZip = 10, kWorkCountry = 11, kWorkRegion = 12, kWorkCity = 13, kWorkStreet = 14,
              kWorkStreetExt = 15, kOrg = 16, kDept = 17, kWorkTel = 18, kFax = 19, kHomeZip = 21,
              kHomeCountry = 22, kHomeRegion = 23, kHomeCity = 24, kHomeStreet = 25, kHomeTel = 26, kUrl = 28;

// Each row holds a header text, its target and a type string. Targets at kTargetCount and above
// come from ExtTarget. The type string is set only on e-mail and phone rows whose header tells the
// kind. For example, "Car Phone" gives kOtherTel with "CAR", "Other Fax" gives kOtherTel with
// "FAX", and "Work Email" gives kOtherMail with "WORK". Several headers share one target.
// Outlook's "Home Street 2" and "Home Street 3" both go to kHomeStreet2, whose values are joined
// with ", ", and both Thunderbird web pages go to kUrl. Google's "Group Membership" goes to
// kOtherField, an X- line named after the column, not to kGroup.
constexpr HeaderName kNames[] = {
      // Thunderbird (English)
      {"First Name", kFirst, ""}, {"Last Name", kLast, ""}, {"Display Name", kName, ""},
      {"Nickname", kNick, ""}, {"Primary Email", kMail, ""}, {"Secondary Email", kOtherMail, ""},
      {"Work Phone", kWorkTel, ""}, {"Home Phone", kHomeTel, ""}, {"Fax Number", kFax, ""},
      {"Pager Number", kPager, ""}, {"Mobile Number", kMobile, ""}, {"Home Address", kHomeStreet, ""},
      {"Home Address 2", kHomeStreet2, ""}, {"Home City", kHomeCity, ""}, {"Home State", kHomeRegion, ""},
      {"Home ZipCode", kHomeZip, ""}, {"Home Country", kHomeCountry, ""}, {"Work Address", kWorkStreet, ""},
      {"Work Address 2", kWorkStreet2, ""}, {"Work City", kWorkCity, ""}, {"Work State", kWorkRegion, ""},
      {"Work ZipCode", kWorkZip, ""}, {"Work Country", kWorkCountry, ""}, {"Job Title", kJobTitle, ""},
      {"Department", kDept, ""}, {"Organization", kOrg, ""}, {"Web Page 1", kUrl, ""},
      {"Web Page 2", kUrl, ""}, {"Birth Year", kBirthYear, ""}, {"Birth Month", kBirthMonth, ""},
      {"Notes", kNote, ""},  // "Birth Day" is "Birthday" by its key: the day beside a year column
      // Thunderbird (German)
      {"Vorname", kFirst, ""}, {"Nachname", kLast, ""}, {"Anzeigename", kName, ""}, {"Spitzname", kNick, ""},
      {"Primäre E-Mail-Adresse", kMail, ""}, {"Sekundäre E-Mail-Adresse", kOtherMail, ""},
      {"Tel. dienstlich", kWorkTel, ""}, {"Tel. privat", kHomeTel, ""}, {"Fax-Nummer", kFax, ""},
      {"Pager-Nummer", kPager, ""}, {"Mobil-Tel.-Nr.", kMobile, ""}, {"Privat: Adresse", kHomeStreet, ""},
      {"Privat: Adresse 2", kHomeStreet2, ""}, {"Privat: Ort", kHomeCity, ""},
      {"Privat: Bundesland", kHomeRegion, ""}, {"Privat: PLZ", kHomeZip, ""}, {"Privat: Land", kHomeCountry, ""},
      {"Dienstlich: Adresse", kWorkStreet, ""}, {"Dienstlich: Adresse 2", kWorkStreet2, ""},
      {"Dienstlich: Ort", kWorkCity, ""}, {"Dienstlich: Bundesland", kWorkRegion, ""},
      {"Dienstlich: PLZ", kWorkZip, ""}, {"Dienstlich: Land", kWorkCountry, ""}, {"Arbeitstitel", kJobTitle, ""},
      {"Organisation", kOrg, ""}, {"Webseite 1", kUrl, ""}, {"Webseite 2", kUrl, ""},
      {"Geburtsjahr", kBirthYear, ""}, {"Geburtsmonat", kBirthMonth, ""},
      // Outlook (English); older versions write "Country" for "Country/Region".
      {"Title", kAmbiguousTitle, ""}, {"Middle Name", kMiddle, ""}, {"Suffix", kNameSuffix, ""},
      {"Company", kOrg, ""}, {"Business Street", kWorkStreet, ""}, {"Business Street 2", kWorkStreetExt, ""},
      {"Business Street 3", kWorkStreet2, ""}, {"Business City", kWorkCity, ""},
      {"Business State", kWorkRegion, ""}, {"Business Postal Code", kWorkZip, ""},
      {"Business Country/Region", kWorkCountry, ""}, {"Business Country", kWorkCountry, ""},
      {"Home Street", kHomeStreet, ""}, {"Home Street 2", kHomeStreet2, ""}, {"Home Street 3", kHomeStreet2, ""},
      {"Home Postal Code", kHomeZip, ""}, {"Home Country/Region", kHomeCountry, ""},
      {"Other Street", kOtherStreet, ""}, {"Other Street 2", kOtherStreet2, ""},
      {"Other Street 3", kOtherStreet2, ""}, {"Other City", kOtherCity, ""}, {"Other State", kOtherRegion, ""},
      {"Other Postal Code", kOtherZip, ""}, {"Other Country/Region", kOtherCountry, ""},
      {"Other Country", kOtherCountry, ""}, {"Assistant's Phone", kOtherTel, "X-ASSISTANT"},
      {"Business Fax", kFax, ""}, {"Business Phone", kWorkTel, ""}, {"Business Phone 2", kWorkTel, ""},
      {"Callback", kOtherTel, "X-CALLBACK"}, {"Car Phone", kOtherTel, "CAR"},
      {"Company Main Phone", kWorkTel, ""}, {"Home Fax", kHomeFax, ""}, {"Home Phone 2", kHomeTel, ""},
      {"ISDN", kOtherTel, "ISDN"}, {"Mobile Phone", kMobile, ""}, {"Other Fax", kOtherTel, "FAX"},
      {"Other Phone", kOtherTel, ""}, {"Pager", kPager, ""}, {"Primary Phone", kOtherTel, "PREF"},
      {"Radio Phone", kOtherTel, ""}, {"TTY/TDD Phone", kOtherTel, "X-TTY"}, {"Birthday", kBirthday, ""},
      {"Business Address PO Box", kWorkPoBox, ""}, {"Home Address PO Box", kHomePoBox, ""},
      {"Other Address PO Box", kOtherPoBox, ""}, {"E-mail Address", kMail, ""},
      {"E-mail 2 Address", kOtherMail, ""}, {"E-mail 3 Address", kOtherMail, ""}, {"Web Page", kUrl, ""},
      // The transport and label of an Outlook address say nothing of the person.
      {"E-mail Type", kIgnore, ""}, {"E-mail Display Name", kIgnore, ""}, {"E-mail 2 Type", kIgnore, ""},
      {"E-mail 2 Display Name", kIgnore, ""}, {"E-mail 3 Type", kIgnore, ""},
      {"E-mail 3 Display Name", kIgnore, ""},
      // Outlook (German)
      {"Anrede", kNamePrefix, ""}, {"Weitere Vornamen", kMiddle, ""}, {"Firma", kOrg, ""},
      {"Abteilung", kDept, ""}, {"Position", kJobTitle, ""}, {"Straße geschäftlich", kWorkStreet, ""},
      {"Straße geschäftlich 2", kWorkStreetExt, ""}, {"Straße geschäftlich 3", kWorkStreet2, ""},
      {"Ort geschäftlich", kWorkCity, ""}, {"Region geschäftlich", kWorkRegion, ""},
      {"Postleitzahl geschäftlich", kWorkZip, ""}, {"Land/Region geschäftlich", kWorkCountry, ""},
      {"Straße privat", kHomeStreet, ""}, {"Straße privat 2", kHomeStreet2, ""},
      {"Straße privat 3", kHomeStreet2, ""}, {"Ort privat", kHomeCity, ""},
      {"Bundesland/Kanton privat", kHomeRegion, ""}, {"Postleitzahl privat", kHomeZip, ""},
      {"Land/Region privat", kHomeCountry, ""}, {"Weitere Straße", kOtherStreet, ""},
      {"Weitere Straße 2", kOtherStreet2, ""}, {"Weitere Straße 3", kOtherStreet2, ""},
      {"Weiterer Ort", kOtherCity, ""}, {"Weiteres/r Bundesland/Kanton", kOtherRegion, ""},
      {"Weitere Postleitzahl", kOtherZip, ""}, {"Weiteres/e Land/Region", kOtherCountry, ""},
      {"Telefon Assistent", kOtherTel, "X-ASSISTANT"}, {"Fax geschäftlich", kFax, ""},
      {"Telefon geschäftlich", kWorkTel, ""}, {"Telefon geschäftlich 2", kWorkTel, ""},
      {"Rückmeldung", kOtherTel, "X-CALLBACK"}, {"Autotelefon", kOtherTel, "CAR"},
      {"Telefon Firma", kWorkTel, ""}, {"Fax privat", kHomeFax, ""}, {"Telefon (privat)", kHomeTel, ""},
      {"Telefon (privat 2)", kHomeTel, ""}, {"Mobiltelefon", kMobile, ""}, {"Weiteres Fax", kOtherTel, "FAX"},
      {"Weiteres Telefon", kOtherTel, ""}, {"Haupttelefon", kOtherTel, "PREF"}, {"Mobiltelefon 2", kMobile, ""},
      {"Telefon für Hörbehinderte", kOtherTel, "X-TTY"}, {"E-Mail-Adresse", kMail, ""},
      {"E-Mail-Typ", kIgnore, ""}, {"E-Mail: Angezeigter Name", kIgnore, ""}, {"E-Mail 2: Adresse", kOtherMail, ""},
      {"E-Mail 2: Typ", kIgnore, ""}, {"E-Mail 2: Angezeigter Name", kIgnore, ""},
      {"E-Mail 3: Adresse", kOtherMail, ""}, {"E-Mail 3: Typ", kIgnore, ""},
      {"E-Mail 3: Angezeigter Name", kIgnore, ""}, {"Geburtstag", kBirthday, ""}, {"Notizen", kNote, ""},
      {"Webseite", kUrl, ""}, {"Postfach geschäftlich", kWorkPoBox, ""}, {"Postfach privat", kHomePoBox, ""},
      {"Weiteres Postfach", kOtherPoBox, ""},
      // Outlook (French)
      {"Titre", kAmbiguousTitle, ""}, {"Prénom", kFirst, ""}, {"Deuxième prénom", kMiddle, ""},
      {"Nom", kLast, ""}, {"Suffixe", kNameSuffix, ""}, {"Société", kOrg, ""}, {"Service", kDept, ""},
      {"Fonction", kJobTitle, ""}, {"Rue (bureau)", kWorkStreet, ""}, {"Rue (bureau) 2", kWorkStreetExt, ""},
      {"Rue (bureau) 3", kWorkStreet2, ""}, {"Ville (bureau)", kWorkCity, ""},
      {"Dép/Région (bureau)", kWorkRegion, ""}, {"Code postal (bureau)", kWorkZip, ""},
      {"Pays/Région (bureau)", kWorkCountry, ""}, {"Rue (domicile)", kHomeStreet, ""},
      {"Rue (domicile) 2", kHomeStreet2, ""}, {"Rue (domicile) 3", kHomeStreet2, ""},
      {"Ville (domicile)", kHomeCity, ""}, {"Dép/Région (domicile)", kHomeRegion, ""},
      {"Code postal (domicile)", kHomeZip, ""}, {"Pays/Région (domicile)", kHomeCountry, ""},
      {"Rue (autre)", kOtherStreet, ""}, {"Rue (autre) 2", kOtherStreet2, ""},
      {"Rue (autre) 3", kOtherStreet2, ""}, {"Ville (autre)", kOtherCity, ""},
      {"Dép/Région (autre)", kOtherRegion, ""}, {"Code postal (autre)", kOtherZip, ""},
      {"Pays/Région (autre)", kOtherCountry, ""}, {"Téléphone de l'assistant(e)", kOtherTel, "X-ASSISTANT"},
      {"Télécopie (bureau)", kFax, ""}, {"Téléphone (bureau)", kWorkTel, ""},
      {"Téléphone 2 (bureau)", kWorkTel, ""}, {"Rappel", kOtherTel, "X-CALLBACK"},
      {"Téléphone (voiture)", kOtherTel, "CAR"}, {"Téléphone société", kWorkTel, ""},
      {"Télécopie (domicile)", kHomeFax, ""}, {"Téléphone (domicile)", kHomeTel, ""},
      {"Téléphone 2 (domicile)", kHomeTel, ""}, {"RNIS", kOtherTel, "ISDN"}, {"Tél. mobile", kMobile, ""},
      {"Télécopie (autre)", kOtherTel, "FAX"}, {"Téléphone (autre)", kOtherTel, ""},
      {"Récepteur de radiomessagerie", kPager, ""}, {"Téléphone principal", kOtherTel, "PREF"},
      {"Adresse de messagerie", kMail, ""}, {"Type de messagerie", kIgnore, ""},
      {"Nom complet de l'adresse de messagerie", kIgnore, ""}, {"Adresse de messagerie 2", kOtherMail, ""},
      {"Type de messagerie 2", kIgnore, ""}, {"Nom complet de l'adresse de messagerie 2", kIgnore, ""},
      {"Adresse de messagerie 3", kOtherMail, ""}, {"Type de messagerie 3", kIgnore, ""},
      {"Nom complet de l'adresse de messagerie 3", kIgnore, ""}, {"Anniversaire", kBirthday, ""},
      {"Page Web", kUrl, ""}, {"Boîte postale (bureau)", kWorkPoBox, ""},
      {"Boîte postale (domicile)", kHomePoBox, ""}, {"Boîte postale (autre)", kOtherPoBox, ""},
      {"Surnom", kNick, ""},
      // Outlook (Japanese)
      {"敬称", kNamePrefix, ""}, {"名", kFirst, ""}, {"ミドル ネーム", kMiddle, ""}, {"姓", kLast, ""},
      {"敬称 (英語)", kNameSuffix, ""}, {"会社名", kOrg, ""}, {"部署", kDept, ""}, {"役職", kJobTitle, ""},
      {"勤務先 番地", kWorkStreet, ""}, {"勤務先 番地 2", kWorkStreetExt, ""},
      {"勤務先 番地 3", kWorkStreet2, ""}, {"勤務先 市区町村", kWorkCity, ""},
      {"勤務先 都道府県", kWorkRegion, ""}, {"勤務先 郵便番号", kWorkZip, ""},
      {"勤務先 国/地域", kWorkCountry, ""}, {"自宅 番地", kHomeStreet, ""}, {"自宅 番地 2", kHomeStreet2, ""},
      {"自宅 番地 3", kHomeStreet2, ""}, {"自宅 市区町村", kHomeCity, ""}, {"自宅 都道府県", kHomeRegion, ""},
      {"自宅 郵便番号", kHomeZip, ""}, {"自宅 国/地域", kHomeCountry, ""}, {"その他 番地", kOtherStreet, ""},
      {"その他 番地 2", kOtherStreet2, ""}, {"その他 番地 3", kOtherStreet2, ""},
      {"その他 市区町村", kOtherCity, ""}, {"その他 都道府県", kOtherRegion, ""},
      {"その他 郵便番号", kOtherZip, ""}, {"その他 国/地域", kOtherCountry, ""},
      {"勤務先 ファックス", kFax, ""}, {"会社電話", kWorkTel, ""}, {"勤務先電話", kWorkTel, ""},
      {"勤務先電話 2", kWorkTel, ""}, {"自宅電話", kHomeTel, ""}, {"自宅電話 2", kHomeTel, ""},
      {"自宅ファックス", kHomeFax, ""}, {"携帯電話", kMobile, ""}, {"ポケットベル", kPager, ""},
      {"その他の電話", kOtherTel, ""}, {"その他のファックス", kOtherTel, "FAX"},
      {"自動車電話", kOtherTel, "CAR"}, {"電子メール アドレス", kMail, ""}, {"電子メール 種類", kIgnore, ""},
      {"電子メール 表示名", kIgnore, ""}, {"電子メール 2 アドレス", kOtherMail, ""},
      {"電子メール 2 種類", kIgnore, ""}, {"電子メール 2 表示名", kIgnore, ""},
      {"電子メール 3 アドレス", kOtherMail, ""}, {"電子メール 3 種類", kIgnore, ""},
      {"電子メール 3 表示名", kIgnore, ""}, {"誕生日", kBirthday, ""}, {"メモ", kNote, ""},
      {"Web ページ", kUrl, ""}, {"ニックネーム", kNick, ""}, {"勤務先 私書箱", kWorkPoBox, ""},
      {"自宅 私書箱", kHomePoBox, ""}, {"その他 私書箱", kOtherPoBox, ""},
      // Google Contacts; the numbered "E-mail 1 - Value" groups are a rule of the lookup.
      {"Name", kName, ""}, {"Given Name", kFirst, ""}, {"Additional Name", kMiddle, ""},
      {"Family Name", kLast, ""}, {"Name Prefix", kNamePrefix, ""}, {"Name Suffix", kNameSuffix, ""},
      {"Group Membership", kOtherField, ""},
      // Yahoo
      {"First", kFirst, ""}, {"Middle", kMiddle, ""}, {"Last", kLast, ""}, {"Email", kMail, ""},
      {"Home", kHomeTel, ""}, {"Work", kWorkTel, ""}, {"Fax", kFax, ""}, {"Mobile", kMobile, ""},
      {"Other", kOtherTel, ""}, {"Primary", kOtherTel, "PREF"}, {"Alternate Email 1", kOtherMail, ""},
      {"Alternate Email 2", kOtherMail, ""}, {"Personal Website", kUrl, ""}, {"Business Website", kUrl, ""},
      {"Work ZIP", kWorkZip, ""}, {"Home ZIP", kHomeZip, ""}, {"Comments", kNote, ""},
      // Apple Contacts (exported through CSV tools) and other address books
      {"Prefix", kNamePrefix, ""}, {"Job title", kJobTitle, ""}, {"Home Email", kOtherMail, "HOME"},
      {"Work Email", kOtherMail, "WORK"}, {"Other Email", kOtherMail, ""}, {"iPhone", kMobile, ""},
      {"Work Fax", kFax, ""}, {"Main Phone", kOtherTel, "PREF"}, {"Work Street", kWorkStreet, ""},
      {"Home Page", kUrl, ""}, {"E-mail", kMail, ""}, {"Email Address", kMail, ""}, {"Note", kNote, ""},
      {"Phone", kOtherTel, ""}, {"Cell Phone", kMobile, ""}, {"Website", kUrl, ""},
};

}  // namespace

// Built once, on the first call, by copying the array into a function-local static vector. The
// returned reference therefore stays valid for the rest of the program, and later calls copy
// nothing.
const std::vector<HeaderName>& HeaderNames() {
  static const std::vector<HeaderName> names(std::begin(kNames), std::end(kNames));
  return names;
}

}  // namespace exch
