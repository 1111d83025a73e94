// Data/List/Split/Internals.hpp: splitting lists into fields at delimiters, under
// composable policies, and cutting them by position. Page: docs/split.md.
//
//   using namespace Data::List::Split::Internals;
//   splitOn(",", std::string_view("a,b,,c"));                 // {"a", "b", "", "c"}
//   split(condense(oneOf(std::vector{0, 9})), std::vector{1, 0, 9, 2});
//                                                             // {{1}, {0, 9}, {2}}
//
// The model: a Splitter is a Delimiter (a sequence of element tests matching a run of
// consecutive elements) and four policies: what becomes of the delimiters (Drop, Keep,
// KeepLeft, KeepRight), of adjacent delimiters (Condense, DropBlankFields,
// KeepBlankFields), and of a blank field at the start and at the end (DropBlank,
// KeepBlank). Splitters are built by the combinators (onSublist, oneOf, whenElt,
// startsWith, ...) and adjusted with the modifiers (dropDelims, condense, dropBlanks,
// ...); `split` runs one. The splitting functions (splitOn, splitWhen, endBy, linesBy,
// wordsBy, ...) build a splitter and run it in one call.
//
// Input forms, one set of operations for all of them:
//   - support::LazyList<T>: on demand. Fields are lazy lists whose elements arrive as
//     the scan passes them, so endless input works; the first field is complete once
//     the input up to its delimiter has been read, and nothing beyond that is read.
//   - std::vector<T>: the fields at once, as vectors.
//   - std::string_view (std::string, literals): bytes; the fields at once, as strings.
// The engine's passes over the chunk stream (splitInternal, doCondense, insertBlanks,
// doDrop, doMerge, dropInitial, dropFinal, postProcess) are public for lazy lists.
//
// Matching: leftmost match first, matches never overlap, scanning resumes after a
// match. The empty delimiter matches before every element (not after the last).
//
// Chunking (chunksOf, splitPlaces, splitPlacesBlanks, chop, divvy) cuts by position and
// needs no splitter. Lazy forms work on endless input; eager forms throw
// support::FatalError for arguments whose result would be endless (a size or step of 0
// or less on a list that would repeat forever, a chop function that does not shorten).
//
// Costs: the eager engine is one pass over the input with constant extra space beside
// the fields; a sublist delimiter over bytes is found with the string search. The lazy
// engine makes one list cell per element of a field (its element and deferred rest,
// from the support layer's cell pool) and a few per field; with delimiters dropped,
// fields come straight from the scans, without the chunk stream.
//
// Names: `insertBlanks'` is `insertBlanksInner`. Splitter and Delimiter have no
// equality and no text form; policies and chunks have both (support::show).
#pragma once

#include "Data/List/Split/Internals/parts/Chunking.hpp"
#include "Data/List/Split/Internals/parts/Combinators.hpp"
#include "Data/List/Split/Internals/parts/Engine.hpp"
#include "Data/List/Split/Internals/parts/Forms.hpp"
#include "Data/List/Split/Internals/parts/Model.hpp"
