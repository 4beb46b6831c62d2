/*
 * Defines three small enums and specialises EnumTable for each, which gives generic enum code a
 * type name, the members with their texts, and the last value. The specialisation for an enum must
 * be seen before code that uses its table.
 */
#pragma once

#include <array>
#include <string_view>

#include "Core/EnumInfo.h"

// The answers of the onboarding survey; each is stored and sent as its description text.
namespace Korvane::Account {

// The values run from 0 in the order of the table rows below. A new answer needs a row, a larger
// array size and a new Last.
enum class SurveyAppUsageAnswers { Professional = 0, Personal = 1, Educational = 2 };
enum class SurveyWork3DUsageAnswers { Me = 0, OnlyColleagues = 1, Nobody = 2 };
enum class SurveyCompanyScopeAnswers { Architectural = 0, ArtAndMedia = 1, Manufacturing = 2 };

}  // namespace Korvane::Account

template <>
struct Korvane::EnumTable<Korvane::Account::SurveyAppUsageAnswers> {
  using E = Korvane::Account::SurveyAppUsageAnswers;
  // The text says Onboarding while the C++ type sits in Account, so it cannot be derived from the
  // namespace.
  static constexpr std::string_view TypeName = "Korvane.Onboarding.SurveyAppUsageAnswers";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Professional, "Professional", "professional"},
                                                         {E::Personal, "Personal", "personal"},
                                                         {E::Educational, "Educational", "educational"}}};
  static constexpr E Last = E::Educational;
};
template <>
struct Korvane::EnumTable<Korvane::Account::SurveyWork3DUsageAnswers> {
  using E = Korvane::Account::SurveyWork3DUsageAnswers;
  static constexpr std::string_view TypeName = "Korvane.Onboarding.SurveyWork3DUsageAnswers";
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::Me, "Me", "me"}, {E::OnlyColleagues, "OnlyColleagues", "colleagues"}, {E::Nobody, "Nobody", "nobody"}}};
  static constexpr E Last = E::Nobody;
};
template <>
struct Korvane::EnumTable<Korvane::Account::SurveyCompanyScopeAnswers> {
  using E = Korvane::Account::SurveyCompanyScopeAnswers;
  static constexpr std::string_view TypeName = "Korvane.Onboarding.SurveyCompanyScopeAnswers";
  // The description can differ from the member name: ArtAndMedia is sent as digital_art_and_media.
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::Architectural, "Architectural", "buildings_and_infrastructure"},
       {E::ArtAndMedia, "ArtAndMedia", "digital_art_and_media"},
       {E::Manufacturing, "Manufacturing", "manufactured_products"}}};
  static constexpr E Last = E::Manufacturing;
};
