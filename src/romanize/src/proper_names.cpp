/*
 * Holds the fixed spellings that the Romanizer constructor copies into its override map, where
 * they are consulted before the lexicon and the guesses.
 */
#include "romanize/romanizer.hpp"

namespace vnk_lib::romanize {

// The constructor makes each Khmer key canonical, so either equivalent spelling works here. Names
// match a whole run or a whole segmented word, not a prefix, so a longer name and its beginning
// can both be listed in any order. Keep the length equal to the count: missing rows would become
// empty names.
const ProperName PROPER_NAMES[35] = {
    {"ភ្នំពេញ", "Phnom Penh"},
    {"កម្ពុជា", "Kampuchea"},
    {"ខ្មែរ", "Khmer"},
    {"សៀមរាប", "Siem Reap"},
    {"បាត់ដំបង", "Battambang"},
    {"អង្គរវត្ត", "Angkor Wat"},
    {"អង្គរ", "Angkor"},
    {"មេគង្គ", "Mekong"},
    {"ទន្លេសាប", "Tonle Sap"},
    {"កំពត", "Kampot"},
    {"កែប", "Kep"},
    {"ព្រះសីហនុ", "Preah Sihanouk"},
    {"សីហនុ", "Sihanouk"},
    {"កំពង់ចាម", "Kampong Cham"},
    {"កំពង់ស្ពឺ", "Kampong Speu"},
    {"កំពង់ធំ", "Kampong Thom"},
    {"កំពង់ឆ្នាំង", "Kampong Chhnang"},
    {"តាកែវ", "Takeo"},
    {"ព្រៃវែង", "Prey Veng"},
    {"ស្វាយរៀង", "Svay Rieng"},
    {"កណ្ដាល", "Kandal"},
    {"កោះកុង", "Koh Kong"},
    {"ក្រចេះ", "Kratie"},
    {"ស្ទឹងត្រែង", "Stung Treng"},
    {"រតនគិរី", "Ratanakiri"},
    {"មណ្ឌលគិរី", "Mondulkiri"},
    {"ព្រះវិហារ", "Preah Vihear"},
    {"ពោធិ៍សាត់", "Pursat"},
    {"បន្ទាយមានជ័យ", "Banteay Meanchey"},
    {"ឧត្ដរមានជ័យ", "Oddar Meanchey"},
    {"ប៉ៃលិន", "Pailin"},
    {"បាយ័ន", "Bayon"},
    {"តាព្រហ្ម", "Ta Prohm"},
    {"នរោត្តម", "Norodom"},
    {"សីហមុនី", "Sihamoni"},
};

}  // namespace vnk_lib::romanize
