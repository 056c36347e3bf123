#pragma once
// Boost.Process v2 as Boost 1.81 ships it, for this folder's .cpp files only. Built on
// std::filesystem, its headers use boost::optional without including it and name
// remove_pointer without its namespace; both are supplied here first.

#include <type_traits>

#include <boost/optional.hpp>

namespace boost::process::v2 {
using std::remove_pointer;
}

#include <boost/process/v2/environment.hpp>
#include <boost/process/v2/process.hpp>
