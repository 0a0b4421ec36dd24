/******************************************************************************
 * LEILAO.SQL 1.03
 * CONTROLE: índice pelo número da nota. Antes de gravar cada nota, a janela
 * de lançamento conta as notas com o mesmo número, em todos os meses; sem
 * índice essa contagem lia a tabela inteira a cada nota gravada.
 ******************************************************************************/

set TERM ^ ;

create index IXC_CONTROLE_NOTA_NUMERO on CONTROLE (NOTA_NUMERO)^

update VERSAO set NUMERO = '1.03' where ID = 2^

set TERM ; ^

commit work;
