// The catalogue search: folding and matching.
#include <gtest/gtest.h>

#include "browsers/name_search.h"

TEST(NameSearch, FoldsCaseAccentsAndMarks) {
    struct Row { const char* in; const char* out; };
    for (auto r : {Row{"Amos' Bow", "amos bow"}, Row{"Wolf\u2019s Gravestone", "wolfs gravestone"},
                   Row{"Traveler (Anemo)", "traveler anemo"}, Row{"  Hu   Tao ", "hu tao"},
                   Row{"\u00C9CLAIR\u00C9 \u00F1and\u00FA", "eclaire nandu"}, Row{"Stra\u00DFe \u00C6sir \u0152uvre", "strasse aesir oeuvre"},
                   Row{"\u0141\u00F3d\u017A \u0160ibenik", "lodz sibenik"}, Row{"Saurian-Crowned", "saurian crowned"},
                   Row{"Component \u2014 Coppelia", "component coppelia"}, Row{"\xFF\xFE" "broken", "broken"},
                   Row{"\u795E\u91CC", "\u795E\u91CC"}, Row{"", ""}}) {
        EXPECT_EQ(search::fold(r.in), r.out) << r.in;
    }
}

TEST(NameSearch, EveryQueryWordMustOccur) {
    struct Row { const char* name; const char* query; bool hit; };
    for (auto r : {Row{"Kaedehara Kazuha", "kazuha", true}, Row{"Kaedehara Kazuha", "KAZ", true},
                   Row{"Kaedehara Kazuha", "kazuha kaede", true}, Row{"Kaedehara Kazuha", "kazuha xiao", false},
                   Row{"Hu Tao", "hutao", true}, Row{"Hu Tao", "hu t", true}, Row{"Hu Tao", "tao hu", true},
                   Row{"Amos' Bow", "amos", true}, Row{"Amos' Bow", "amo's", true}, Row{"Amos' Bow", "amos bow", true},
                   Row{"Traveler (Anemo)", "traveler geo", false}, Row{"Traveler (Anemo)", "(anemo", true},
                   Row{"Kamisato Ayaka", "\u00C1yaka", true}, Row{"Kamisato Ayaka", "ayala", false},
                   Row{"Shivada Jade Chunk", "", true}, Row{"Shivada Jade Chunk", "  ", true},
                   Row{"Shivada Jade Chunk", "jade chunk", true}, Row{"Shivada Jade Chunk", "jadechunk", true},
                   Row{"Shivada Jade Chunk", "jade gemstone", false},
                   // words are not looked for across the name's spaces
                   Row{"Philosophies of Resistance", "philosophies of fr", false},
                   Row{"Philosophies of Freedom", "philosophies of fr", true}}) {
        EXPECT_EQ(search::matches(r.name, r.query), r.hit) << r.name << " / " << r.query;
    }
}
