-- Korean terms of a test, lacking every term but one: the others must come out in English.
return require("kzpql_utilities").termsTable({ kUsageTypeTopology = "토폴로지" })
